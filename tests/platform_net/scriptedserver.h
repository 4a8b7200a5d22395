#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QSemaphore>
#include <QStringList>
#include <QThread>

// A small HTTP/1.1 server on 127.0.0.1 running in its own thread, answering each path with scripted raw bytes.
// It keeps connections open between requests and counts how many it accepted.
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

    ScriptedServer();
    ~ScriptedServer() override;

    void setAnswer(const QByteArray &path, const Answer &answer);
    quint16 port() const { return m_port; }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

    QList<QByteArray> targets() const;   // the request targets in arrival order, as sent
    int connections() const;

protected:
    void run() override;

private:
    mutable QMutex m_mutex;
    QHash<QByteArray, Answer> m_answers;
    QList<QByteArray> m_targets;
    int m_connections = 0;
    quint16 m_port = 0;
    QSemaphore m_ready;
};
