#include "standin/httpconnection.h"

#include "standin/faultrule.h"
#include "standin/httprequest.h"
#include "standin/querystring.h"
#include "standin/router.h"
#include "standin/serverstate.h"

#include <QTcpSocket>

#include <utility>

#include <sys/socket.h>

namespace standin {

namespace {

constexpr qint64 chunkSize = 64 * 1024;
constexpr qint64 maxQueued = 1024 * 1024; // bytes waiting in the socket before more are produced
constexpr int slowPieces = 8;

} // namespace

HttpConnection::HttpConnection(QTcpSocket *socket, int serial, ServerState &state, QObject *parent)
    : QObject(parent), m_socket(socket), m_serial(serial), m_state(state)
{
    m_socket->setParent(this);
    // Answers go out as they are written. With Nagle's rule an answer's last small segment waits until the client
    // acknowledges the one before it, and a client delays that acknowledgement (some 40 ms on Linux), so every
    // answer after the first on a kept connection would stall.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // While an answer is sent, further requests wait in a bounded socket buffer.
    m_socket->setReadBufferSize(RequestHeadParser::maxHeadBytes + 1024);
    connect(m_socket, &QTcpSocket::readyRead, this, &HttpConnection::readRequests);
    connect(m_socket, &QTcpSocket::bytesWritten, this, [this] {
        m_stall.start();
        pump();
    });
    connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    m_idle.setSingleShot(true);
    m_idle.setInterval(idleTimeoutMs);
    connect(&m_idle, &QTimer::timeout, this, [this] {
        if (m_lingering)
            drop();
        else if (!m_busy)
            closeConnection();
    });
    // Covers an answer being sent and a closing connection alike: both wait on the client to take their bytes.
    m_stall.setSingleShot(true);
    m_stall.setInterval(m_state.stallTimeoutMs());
    connect(&m_stall, &QTimer::timeout, this, [this] {
        if (m_socket->bytesToWrite() > 0)
            drop();
    });
    m_idle.start();
    readRequests();
}

void HttpConnection::readRequests()
{
    if (m_lingering) {
        m_socket->readAll();
        return;
    }
    m_idle.start();
    while (!m_busy && !m_closing) {
        const qint64 room = RequestHeadParser::maxHeadBytes + 16 - m_buffer.size();
        if (room > 0 && m_socket->bytesAvailable() > 0)
            m_buffer.append(m_socket->read(room));
        if (m_bodyToSkip > 0) {
            const qint64 skip = qMin<qint64>(m_bodyToSkip, m_buffer.size());
            m_buffer.remove(0, skip);
            m_bodyToSkip -= skip;
            if (m_bodyToSkip > 0) {
                if (m_socket->bytesAvailable() > 0)
                    continue;
                return;
            }
        }
        HttpRequest request;
        QString error;
        switch (RequestHeadParser::take(m_buffer, request, &error)) {
        case RequestHeadParser::Result::NeedMore:
            if (m_socket->bytesAvailable() > 0 && m_buffer.size() < RequestHeadParser::maxHeadBytes + 16)
                continue;
            return;
        case RequestHeadParser::Result::Complete:
            answer(request);
            break;
        case RequestHeadParser::Result::Malformed:
            refuse(400, error);
            return;
        case RequestHeadParser::Result::TooLarge:
            refuse(431, error);
            return;
        case RequestHeadParser::Result::BadVersion:
            refuse(505, error);
            return;
        }
    }
}

void HttpConnection::refuse(int status, const QString &why)
{
    Response response = Response::text(status, why);
    response.close = true;
    m_refused = true;
    begin(std::move(response), false, false);
}

void HttpConnection::answer(const HttpRequest &request)
{
    RecordedRequest entry;
    entry.connection = m_serial;
    entry.method = request.method;
    entry.target = request.target;
    entry.host = request.header("Host");
    entry.headers = request.headers;
    m_recorded = m_state.record(entry);

    const bool head = request.method == "HEAD";
    if (request.method != "GET" && !head) {
        refuse(405, QStringLiteral("Only GET and HEAD are served"));
        return;
    }
    if (!request.header("Transfer-Encoding").isNull()) {
        refuse(501, QStringLiteral("Request bodies are not read"));
        return;
    }
    const QByteArray contentLength = request.header("Content-Length");
    if (!contentLength.isNull()) {
        bool ok = false;
        const qint64 length = contentLength.toLongLong(&ok);
        if (!ok || length < 0 || length > maxSkippedBody) {
            refuse(413, QStringLiteral("Request body too large"));
            return;
        }
        m_bodyToSkip = length;
    }

    const QByteArray path = targetPath(request.target);
    const QueryString query = QueryString::fromTarget(request.target);
    const std::optional<FaultRule> fault = m_state.takeFault(path, query);
    RouteContext context = m_state.context();
    if (fault && fault->kind == FaultKind::WrongTotal)
        context.total.text = fault->total;
    if (fault && fault->kind == FaultKind::NoTotal)
        context.total.omit = true;

    const bool replaced = fault
                          && (fault->kind == FaultKind::Status || fault->kind == FaultKind::CloseWithoutAnswer
                              || fault->kind == FaultKind::DeepNesting);
    Response response = replaced ? Response() : route(request, path, query, context);
    if (fault)
        applyFault(response, *fault);
    begin(std::move(response), head, request.keepAlive());
}

void HttpConnection::begin(Response response, bool headOnly, bool keepAlive)
{
    m_response = std::move(response);
    m_keepAlive = keepAlive && !m_response.close;
    if (m_response.withoutAnswer) {
        closeConnection();
        return;
    }
    m_busy = true;

    QByteArray head = "HTTP/1.1 " + QByteArray::number(m_response.status) + ' ' + reasonPhrase(m_response.status)
                      + "\r\n";
    for (const auto &h : m_response.headers)
        head += h.first + ": " + h.second + "\r\n";
    if (m_response.endless)
        m_keepAlive = false; // its end is the connection's
    else
        head += "Content-Length: " + QByteArray::number(m_response.length) + "\r\n";
    head += m_keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    head += "Server: klipora-standin\r\n\r\n";
    // The head goes out with the body's first bytes, in one write: one segment for a small answer.
    m_head = head;

    m_next = m_response.offset;
    m_end = m_response.offset + (headOnly ? 0 : m_response.length);
    if (!headOnly && m_response.cutAfter >= 0)
        m_end = qMin(m_end, m_response.offset + m_response.cutAfter);
    m_piece = 0;
    m_pieceEnd = m_end;
    if (!headOnly && (m_response.slowMs > 0 || m_response.trickleMs > 0)) {
        send(std::exchange(m_head, {})); // a slow body's pauses come after its head
        nextPiece();
        return;
    }
    pump();
}

void HttpConnection::nextPiece()
{
    int pauseMs = 0;
    if (m_response.trickleMs > 0) {
        m_pieceEnd = qMin(m_end, m_next + 1);
        pauseMs = m_response.trickleMs;
    } else {
        ++m_piece;
        const qint64 whole = m_response.length;
        m_pieceEnd = qMin(m_end, m_response.offset + whole * m_piece / slowPieces);
        pauseMs = m_response.slowMs / slowPieces;
    }
    m_waiting = true;
    QTimer::singleShot(pauseMs, this, [this] {
        m_waiting = false;
        pump();
    });
}

void HttpConnection::pump()
{
    if (m_lingering && !m_halfClosed && m_socket->bytesToWrite() == 0)
        halfClose();
    if (!m_busy || m_waiting)
        return;
    while (m_next < m_pieceEnd && m_socket->bytesToWrite() < maxQueued) {
        const qint64 take = qMin(chunkSize, m_pieceEnd - m_next);
        QByteArray chunk = std::exchange(m_head, {});
        const qsizetype at = chunk.size();
        chunk.resize(at + take);
        m_response.body->read(m_next, chunk.data() + at, take);
        if (!send(chunk)) {
            closeConnection();
            return;
        }
        m_state.countSent(m_recorded, take);
        m_next += take;
    }
    if (m_next < m_pieceEnd)
        return; // bytesWritten brings us back
    if (!m_head.isEmpty() && !send(std::exchange(m_head, {}))) { // an answer without a body
        closeConnection();
        return;
    }
    if (m_next < m_end) {
        nextPiece();
        return;
    }
    finish();
}

void HttpConnection::finish()
{
    const bool cut = m_response.cutAfter >= 0 && m_end < m_response.offset + m_response.length;
    m_busy = false;
    m_response = Response();
    m_recorded = notRecorded;
    if (m_refused) {
        lingerAndClose();
        return;
    }
    if (cut || !m_keepAlive) {
        closeConnection();
        return;
    }
    m_idle.start();
    // Requests that arrived meanwhile are still in the buffers.
    QTimer::singleShot(0, this, &HttpConnection::readRequests);
}

void HttpConnection::closeConnection()
{
    if (m_closing)
        return;
    m_closing = true;
    m_busy = false;
    m_idle.stop();
    // Sends what is queued, then closes; deleteLater follows on disconnected.
    m_socket->disconnectFromHost();
    if (m_socket->state() == QAbstractSocket::UnconnectedState)
        deleteLater();
}

// Closing a socket with unread bytes makes the system reset the connection, and the client may then lose
// the refusal it was sent. So the answer is followed by a half-close, and what the client still sends is read
// and dropped until it closes its side or lingerMs pass.
void HttpConnection::lingerAndClose()
{
    m_closing = true;
    m_lingering = true;
    m_idle.start(lingerMs);
    m_socket->readAll();
    if (m_socket->bytesToWrite() == 0)
        halfClose();
}

void HttpConnection::halfClose()
{
    m_halfClosed = true;
    ::shutdown(int(m_socket->socketDescriptor()), SHUT_WR);
}

bool HttpConnection::send(const QByteArray &bytes)
{
    if (!m_stall.isActive())
        m_stall.start();
    return m_socket->write(bytes) == bytes.size();
}

void HttpConnection::drop()
{
    m_socket->abort();
    deleteLater();
}

} // namespace standin
