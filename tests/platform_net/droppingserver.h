#pragma once

#include <QMutex>
#include <QSemaphore>
#include <QThread>

// An HTTP server on 127.0.0.1, in a thread of its own, that answers the first request on each connection with a
// 200 "hello" and keeps the connection open, and ends the connection without a word when a second request arrives
// on it: as a server does that closes an idle connection just when the client sends on it again.
class DroppingServer final : public QThread
{
public:
    enum class Drop {
        Close, // the connection is closed (FIN)
        Reset, // the connection is reset (RST)
    };

    explicit DroppingServer(Drop drop);
    ~DroppingServer() override;
    DroppingServer(const DroppingServer &) = delete;
    DroppingServer &operator=(const DroppingServer &) = delete;

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    int connections() const;
    int requests() const; // dropped ones included

protected:
    void run() override;

private:
    const Drop m_drop;
    mutable QMutex m_mutex;
    int m_connections = 0;
    int m_requests = 0;
    quint16 m_port = 0;
    QSemaphore m_ready;
};
