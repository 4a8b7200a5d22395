#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QSemaphore>
#include <QString>
#include <QThread>

namespace testsupport {

// A small HTTP/1.1 server on 127.0.0.1 in a thread of its own, so that a caller that blocks its own thread is
// still answered. Each request target (or its path without the query) gets the raw answer set for it, every
// other request the default answer. Connections stay open between requests unless an answer closes them. It
// keeps every request head and counts the connections it accepted.
class ScriptedServer final : public QThread
{
public:
    struct Answer
    {
        QByteArray raw;          // everything sent back, status line included
        bool closeAfter = false; // close the connection once raw is written
        bool silent = false;     // never answer (the client must give up)
    };

    static Answer ok(const QByteArray &body, const QByteArray &type = "text/plain");
    static Answer status(int code, const QByteArray &body = {});
    static Answer redirect(const QByteArray &location);
    static Answer cut(const QByteArray &body, qsizetype promised); // closes before the promised length
    static Answer closing(const QByteArray &raw);                  // raw as given, then the connection closes
    static Answer silence() { return {{}, false, true}; }

    explicit ScriptedServer(const Answer &fallback = status(404));
    ~ScriptedServer() override;
    ScriptedServer(const ScriptedServer &) = delete;
    ScriptedServer &operator=(const ScriptedServer &) = delete;

    void setAnswer(const QByteArray &path, const Answer &answer);
    quint16 port() const { return m_port; }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    QString base() const { return QStringLiteral("http://") + host(); }

    QList<QByteArray> requests() const; // each request head in arrival order, its closing blank line included
    QList<QByteArray> targets() const;  // the request targets in arrival order, as sent
    int connections() const;

protected:
    void run() override;

private:
    Answer answerFor(const QByteArray &head);

    mutable QMutex m_mutex;
    const Answer m_fallback;
    QHash<QByteArray, Answer> m_answers;
    QList<QByteArray> m_requests;
    int m_connections = 0;
    quint16 m_port = 0;
    QSemaphore m_ready;
};

} // namespace testsupport
