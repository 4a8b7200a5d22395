#pragma once

#include <QSemaphore>
#include <QThread>

#include <atomic>

// An HTTP server on 127.0.0.1, in a thread of its own, that answers every request with a 200 whose body of
// `size` bytes ('a' to 'z' over and over) comes one byte every `intervalMs`: a transfer that never stalls and
// takes as long as the server likes.
class TrickleServer final : public QThread
{
public:
    TrickleServer(int size, int intervalMs);
    ~TrickleServer() override;
    TrickleServer(const TrickleServer &) = delete;
    TrickleServer &operator=(const TrickleServer &) = delete;

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    static QByteArray body(int size);
    // How many requests it has begun to answer (from any thread).
    int requests() const { return m_requests.load(); }

protected:
    void run() override;

private:
    const int m_size;
    const int m_intervalMs;
    quint16 m_port = 0;
    QSemaphore m_ready;
    std::atomic<int> m_requests = 0;
};
