/*
 * The client works on one socket and a byte buffer. fill pulls whatever has arrived into m_buffer,
 * waiting up to waitMs only when nothing is there, and notes when the server has closed. read
 * splits off one header block, parses the status and headers, then pulls body bytes up to
 * Content-Length. Bytes past that stay in the buffer for the next read or readBytes, so several
 * answers on one connection come out one at a time.
 */
#include "rawhttpclient.h"

#include <sys/ioctl.h>

namespace {

constexpr int waitMs = 10000;

} // namespace

QByteArray RawResponse::header(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

RawHttpClient::RawHttpClient(quint16 port)
{
    m_socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    m_socket.waitForConnected(waitMs);
}

void RawHttpClient::send(const QByteArray &bytes)
{
    m_socket.write(bytes);
    m_socket.waitForBytesWritten(waitMs);
}

void RawHttpClient::request(const QByteArray &target, const QByteArray &host, const QByteArray &extraHeaders,
                            const QByteArray &method)
{
    send(method + ' ' + target + " HTTP/1.1\r\nHost: " + host + "\r\n" + extraHeaders + "\r\n");
}

// fill returns false when nothing new arrived. m_closed is set only after a wait that produced no
// bytes while the socket was no longer connected. Once it is set, later calls stop waiting and
// just drain what is left.
bool RawHttpClient::fill()
{
    if (m_socket.bytesAvailable() == 0 && !m_closed) {
        if (!m_socket.waitForReadyRead(waitMs) && m_socket.bytesAvailable() == 0)
            m_closed = m_socket.state() != QAbstractSocket::ConnectedState;
    }
    const QByteArray bytes = m_socket.readAll();
    m_buffer += bytes;
    return !bytes.isEmpty();
}

RawResponse RawHttpClient::read(bool headOnly)
{
    RawResponse response;
    qsizetype end;
    while ((end = m_buffer.indexOf("\r\n\r\n")) < 0) {
        if (!fill()) {
            response.closed = m_closed;
            return response;
        }
    }
    // The lines are split on '\n', so each keeps its '\r'. Trimming drops it from the status line
    // and from the header values.
    const QList<QByteArray> lines = m_buffer.left(end).split('\n');
    m_buffer.remove(0, end + 4);
    const QList<QByteArray> statusLine = lines.first().trimmed().split(' ');
    response.answered = true;
    response.status = statusLine.value(1).toInt();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines.at(i).indexOf(':');
        response.headers.append({lines.at(i).left(colon), lines.at(i).mid(colon + 1).trimmed()});
    }
    // With no Content-Length, header() gives an empty value, which converts to 0. announced then
    // becomes 0, not -1, and no body is read.
    response.announced = response.header("Content-Length").toLongLong();
    const qint64 wanted = headOnly ? 0 : response.announced;
    while (m_buffer.size() < wanted && fill()) {
    }
    response.body = m_buffer.left(wanted);
    m_buffer.remove(0, response.body.size());
    response.closed = m_closed;
    return response;
}

RawResponse RawHttpClient::get(const QByteArray &target, const QByteArray &host, const QByteArray &extraHeaders)
{
    request(target, host, extraHeaders);
    return read();
}

QByteArray RawHttpClient::readBytes(qint64 count)
{
    while (m_buffer.size() < count && fill()) {
    }
    const QByteArray bytes = m_buffer.left(count);
    m_buffer.remove(0, bytes.size());
    return bytes;
}

// Drains until fill brings nothing more. True only when the server closed and no unread bytes are
// left in the buffer.
bool RawHttpClient::waitClosed()
{
    while (fill()) {
    }
    return m_closed && m_buffer.isEmpty();
}

qint64 RawHttpClient::unreadInSystem() const
{
    int count = 0;
    // FIONREAD asks the system how many bytes wait on the descriptor that the socket has not yet
    // taken in. -1 means the query itself failed.
    if (::ioctl(int(m_socket.socketDescriptor()), FIONREAD, &count) != 0)
        return -1;
    return count;
}
