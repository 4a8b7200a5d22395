#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>

namespace platform::net {

class TransferClock;

// One TCP connection of the plain HTTP client (plainhttp.h): a non-blocking socket that the calling thread waits on
// with poll(), within the limits of a transfer's clock, and the bytes read from it that were not taken yet. Every
// wait, the connect and the name lookup included, asks the thread's wait watch once a frame whether to stop.
class PlainConnection
{
public:
    enum class Outcome {
        Done,
        Closed,   // the server closed the connection
        Reset,    // the server reset the connection, or had closed it before a send
        TimedOut, // a limit of the transfer's clock passed
        Stopped,  // the thread's wait watch stopped the transfer (platform/core/blockingwait.h)
        Failed,   // any other failure
    };

    // Connects to host (a name, or a numeric address) and port, trying each address the host has in turn within
    // the clock's limits. Null on failure, errorText then says why.
    static std::unique_ptr<PlainConnection> open(const QString &host, quint16 port, TransferClock &clock,
                                                 QString &errorText);

    ~PlainConnection();
    PlainConnection(const PlainConnection &) = delete;
    PlainConnection &operator=(const PlainConnection &) = delete;

    Outcome send(QByteArrayView bytes, TransferClock &clock);
    // Waits for more bytes and adds them to pending().
    Outcome receive(TransferClock &clock);

    // Read and not taken yet.
    QByteArrayView pending() const { return QByteArrayView(m_buffer).sliced(m_begin); }
    void take(qsizetype count) { m_begin += count; }

    // Why the last send() or receive() did not succeed.
    const QString &errorText() const { return m_errorText; }

    // True when the connection may carry another request: nothing is pending, and the server has neither sent
    // anything nor closed it since.
    bool isIdleAndOpen() const;

private:
    explicit PlainConnection(int handle) : m_handle(handle) {}
    bool connectTo(const void *address, unsigned length, TransferClock &clock);
    Outcome waitFor(short events, TransferClock &clock);
    Outcome failed(int error);
    Outcome stopped();

    int m_handle;
    QByteArray m_buffer;
    qsizetype m_begin = 0;
    bool m_mayHaveMore = false; // the last read filled its room: more is likely waiting, so read before polling
    QString m_errorText;
};

} // namespace platform::net
