#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QTcpSocket>

// A deliberately plain HTTP/1.1 client on one socket, for tests that must see the stand-in's bytes as sent:
// status lines, headers, cut bodies, closed connections. Every wait returns as soon as the bytes are there.
struct RawResponse
{
    bool answered = false;   // a status line arrived
    int status = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;         // what arrived of the body
    qint64 announced = -1;   // Content-Length
    bool closed = false;     // the server closed the connection

    QByteArray header(const QByteArray &name) const;
    bool complete() const { return answered && body.size() == announced; }
};

class RawHttpClient
{
public:
    explicit RawHttpClient(quint16 port);

    bool isConnected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    void send(const QByteArray &bytes);
    // Sends a GET (or another method) with a Host header and the extra header lines given.
    void request(const QByteArray &target, const QByteArray &host, const QByteArray &extraHeaders = {},
                 const QByteArray &method = "GET");
    // Reads one answer; a HEAD answer carries no body whatever its Content-Length says.
    RawResponse read(bool headOnly = false);
    RawResponse get(const QByteArray &target, const QByteArray &host, const QByteArray &extraHeaders = {});
    // The next count bytes after what read() took (a body without a length, say); fewer when the server closes.
    QByteArray readBytes(qint64 count);
    // True when the server closes the connection without sending anything more.
    bool waitClosed();
    // Bytes that arrived and wait in the system, not yet read by this client.
    qint64 unreadInSystem() const;

private:
    bool fill();

    QTcpSocket m_socket;
    QByteArray m_buffer;
    bool m_closed = false;
};
