#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace platform::core {

// The one exception type of the program: a failure carrying the text that the user sees.
// Handlers let it travel up to the event guard, which hands it to the application's error handler.
class Failure : public std::exception
{
public:
    explicit Failure(QString message) : m_message(std::move(message)), m_what(m_message.toUtf8()) {}

    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

} // namespace platform::core
