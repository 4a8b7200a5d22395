/*
 * Blocking HTTP transport over a raw non-blocking socket, driven by a TransferClock and the
 * thread's wait watch. open() resolves the host (a numeric address at once, a name on a detached
 * helper thread), then tries each resolved address in turn until one connects or the clock runs
 * out. send() and receive() loop over the socket calls and wait with waitFor(), which polls in
 * slices so that the watch is asked between them. receive() keeps unread bytes in m_buffer from
 * m_begin on, and isIdleAndOpen() uses that state to judge whether a kept connection can carry
 * another request.
 */
#include "platform/net/plainconnection.h"

#include "platform/core/blockingwait.h"
#include "platform/net/transferclock.h"

#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform::net {

namespace {

// The most one recv() may add; a read that fills it sets m_mayHaveMore, so the next receive()
// reads again without polling first.
constexpr qsizetype ReadRoom = 64 * 1024;

using platform::core::BlockingWait;

QString timedOutText()
{
    return QStringLiteral("The transfer timed out");
}

QString stoppedText()
{
    return QStringLiteral("The transfer was stopped");
}

struct FreeAddresses
{
    void operator()(addrinfo *addresses) const { ::freeaddrinfo(addresses); }
};
using Addresses = std::unique_ptr<addrinfo, FreeAddresses>;

// The port is always a decimal number, hence AI_NUMERICSERV; result receives getaddrinfo's code,
// and the returned pointer is null whenever that code is not 0.
Addresses lookUp(const QByteArray &host, const QByteArray &port, int flags, int &result)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = flags | AI_NUMERICSERV;
    addrinfo *found = nullptr;
    result = ::getaddrinfo(host.constData(), port.constData(), &hints, &found);
    return Addresses(result == 0 ? found : nullptr);
}

// A name lookup, which getaddrinfo() cannot bound in time, runs on a thread of its own; the caller waits for it
// within the clock's limits and leaves it behind when they pass, the result then freed by whichever side is last.
struct PendingLookup
{
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    int result = 0;
    Addresses addresses;
};

// Returns null with errorText set on a stop, a timeout or a failed lookup; on a stop or timeout
// the helper thread still runs, and the shared PendingLookup outlives whichever side finishes
// last.
Addresses lookUpName(const QByteArray &host, const QByteArray &port, TransferClock &clock, QString &errorText)
{
    const auto pending = std::make_shared<PendingLookup>();
    std::thread([pending, host, port] {
        int result = 0;
        Addresses addresses = lookUp(host, port, 0, result);
        const std::lock_guard lock(pending->mutex);
        pending->result = result;
        pending->addresses = std::move(addresses);
        pending->done = true;
        pending->finished.notify_all();
    }).detach();
    std::unique_lock lock(pending->mutex);
    while (!pending->done) {
        lock.unlock(); // the watch may take its time; the lookup must be able to report meanwhile
        const bool stop = BlockingWait::stopAsked();
        lock.lock();
        if (stop) {
            errorText = stoppedText();
            return {};
        }
        if (pending->done)
            break;
        // A zero from waitMs() means the clock's time is spent.
        const int ms = clock.waitMs();
        if (ms == 0) {
            errorText = timedOutText();
            return {};
        }
        // A negative slice means no wake is needed for the watch, so the wait lasts until the
        // lookup reports.
        const int slice = BlockingWait::sliceMs(ms);
        if (slice < 0)
            pending->finished.wait(lock);
        else
            pending->finished.wait_for(lock, std::chrono::milliseconds(slice));
    }
    if (pending->result != 0)
        errorText = QStringLiteral("Host %1 not found").arg(QString::fromLatin1(host));
    return std::move(pending->addresses);
}

// Tries the host as a numeric address first, which needs no helper thread; EAI_NONAME only means
// it is not one, so a name lookup follows, while any other error is reported as not found.
Addresses addressesOf(const QString &host, quint16 port, TransferClock &clock, QString &errorText)
{
    const QByteArray name = QUrl::toAce(host);
    const QByteArray service = QByteArray::number(port);
    if (name.isEmpty()) {
        errorText = QStringLiteral("Host %1 not found").arg(host);
        return {};
    }
    int result = 0;
    Addresses numeric = lookUp(name, service, AI_NUMERICHOST, result);
    if (numeric || result != EAI_NONAME) {
        if (!numeric)
            errorText = QStringLiteral("Host %1 not found").arg(host);
        return numeric;
    }
    return lookUpName(name, service, clock, errorText);
}

} // namespace

// errorText keeps the last failure seen; once addresses were found and the clock has expired, it
// reports a timeout instead.
std::unique_ptr<PlainConnection> PlainConnection::open(const QString &host, quint16 port, TransferClock &clock,
                                                       QString &errorText)
{
    const Addresses addresses = addressesOf(host, port, clock, errorText);
    for (const addrinfo *address = addresses.get(); address && !clock.expired(); address = address->ai_next) {
        const int handle = ::socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                                    address->ai_protocol);
        if (handle < 0) {
            errorText = qt_error_string(errno);
            continue;
        }
        // Owned before connecting, so a failed attempt closes its socket when the connection is
        // destroyed.
        std::unique_ptr<PlainConnection> connection(new PlainConnection(handle));
        if (connection->connectTo(address->ai_addr, address->ai_addrlen, clock)) {
            // A request goes out in one piece and its answer is awaited: nothing to gain from Nagle's delay.
            const int on = 1;
            ::setsockopt(handle, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            return connection;
        }
        errorText = connection->errorText();
    }
    if (addresses && clock.expired())
        errorText = timedOutText();
    return nullptr;
}

PlainConnection::~PlainConnection()
{
    ::close(m_handle);
}

// The connect is non-blocking: EINPROGRESS (or EINTR) means it goes on in the background, the
// socket turns writable when it ends, and SO_ERROR then holds its result.
bool PlainConnection::connectTo(const void *address, unsigned length, TransferClock &clock)
{
    if (::connect(m_handle, static_cast<const sockaddr *>(address), socklen_t(length)) == 0)
        return true;
    if (errno != EINPROGRESS && errno != EINTR) {
        failed(errno);
        return false;
    }
    if (waitFor(POLLOUT, clock) != Outcome::Done)
        return false;
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(m_handle, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
        error = errno;
    if (error != 0) {
        failed(error);
        return false;
    }
    return true;
}

// Each round asks the watch, then polls for at most one slice of the clock's remaining time; an
// expired slice or EINTR starts another round.
PlainConnection::Outcome PlainConnection::waitFor(short events, TransferClock &clock)
{
    for (;;) {
        if (BlockingWait::stopAsked())
            return stopped();
        const int ms = clock.waitMs();
        if (ms == 0) {
            m_errorText = timedOutText();
            return Outcome::TimedOut;
        }
        pollfd watched{m_handle, events, 0};
        const int ready = ::poll(&watched, 1, BlockingWait::sliceMs(ms));
        if (ready > 0)
            return Outcome::Done; // an error or a hang-up shows in the call that follows
        if (ready < 0 && errno != EINTR)
            return failed(errno);
    }
}

// A reset or a broken pipe is kept apart from other failures because it shows that the peer
// dropped the connection.
PlainConnection::Outcome PlainConnection::failed(int error)
{
    m_errorText = qt_error_string(error);
    return error == ECONNRESET || error == EPIPE ? Outcome::Reset : Outcome::Failed;
}

PlainConnection::Outcome PlainConnection::stopped()
{
    m_errorText = stoppedText();
    return Outcome::Stopped;
}

// MSG_NOSIGNAL turns a write to a closed peer into EPIPE rather than a signal; a partial send
// moves the view past what went out, and EAGAIN waits until the socket can take more.
PlainConnection::Outcome PlainConnection::send(QByteArrayView bytes, TransferClock &clock)
{
    while (!bytes.isEmpty()) {
        const ssize_t sent = ::send(m_handle, bytes.data(), size_t(bytes.size()), MSG_NOSIGNAL);
        if (sent >= 0) {
            bytes = bytes.sliced(sent);
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return failed(errno);
        if (const Outcome waited = waitFor(POLLOUT, clock); waited != Outcome::Done)
            return waited;
    }
    return Outcome::Done;
}

// Returns Done after one recv() has appended at least one byte. For example, a read that returns
// exactly 65536 bytes sets m_mayHaveMore; the next call then reads at once, and if nothing is
// there, EAGAIN leads to waitFor().
PlainConnection::Outcome PlainConnection::receive(TransferClock &clock)
{
    // Bytes before m_begin have been consumed; dropping them keeps the unread ones at the start of
    // the buffer.
    if (m_begin == m_buffer.size()) {
        m_buffer.resize(0); // keeps the room
        m_begin = 0;
    } else if (m_begin > 0) {
        m_buffer.remove(0, m_begin);
        m_begin = 0;
    }
    // A fast answer may never have to wait: the watch is asked here too, so that it is asked once a frame.
    if (BlockingWait::stopAsked())
        return stopped();
    if (!m_mayHaveMore) {
        if (const Outcome waited = waitFor(POLLIN, clock); waited != Outcome::Done)
            return waited;
    }
    for (;;) {
        const qsizetype had = m_buffer.size();
        m_buffer.resize(had + ReadRoom);
        const ssize_t read = ::recv(m_handle, m_buffer.data() + had, size_t(ReadRoom), 0);
        // The buffer is cut back to what actually arrived; a failed read adds nothing.
        m_buffer.resize(had + std::max<qsizetype>(read, 0));
        m_mayHaveMore = read == ReadRoom;
        if (read > 0) {
            clock.byteArrived();
            return Outcome::Done;
        }
        // Zero bytes means the peer has shut down its side.
        if (read == 0) {
            m_errorText = QStringLiteral("Connection closed");
            return Outcome::Closed;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return failed(errno);
        if (const Outcome waited = waitFor(POLLIN, clock); waited != Outcome::Done)
            return waited;
    }
}

// Unread bytes mean the previous answer was not taken whole. A socket that polls readable with a
// zero timeout has either stray bytes or a close from the server waiting, so only one that polls
// nothing counts as idle and open.
bool PlainConnection::isIdleAndOpen() const
{
    if (m_begin != m_buffer.size())
        return false;
    pollfd watched{m_handle, POLLIN, 0};
    return ::poll(&watched, 1, 0) == 0;
}

} // namespace platform::net
