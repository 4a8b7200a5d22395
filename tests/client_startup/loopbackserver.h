#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QThread>

#include <atomic>
#include <memory>

// A tiny HTTP server on 127.0.0.1 in a thread of its own, so that a caller that blocks its own thread
// can still be answered. Every connection gets the same canned answer; each request head is kept.
class LoopbackServer
{
public:
    explicit LoopbackServer(QByteArray answer);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer &) = delete;
    LoopbackServer &operator=(const LoopbackServer &) = delete;

    quint16 port() const { return m_port; }
    QString host() const;   // "127.0.0.1:PORT"
    QList<QByteArray> requests() const;

    // A port on 127.0.0.1 on which nothing listens.
    static quint16 closedPort();

private:
    void serve();

    QByteArray m_answer;
    std::atomic<quint16> m_port{0};
    std::atomic<bool> m_stop{false};
    mutable QMutex m_mutex;
    QList<QByteArray> m_requests;
    std::unique_ptr<QThread> m_thread;
};
