#pragma once

#include "standin/response.h"

#include <QObject>
#include <QTimer>

class QTcpSocket;

namespace standin {

class ServerState;

// One client connection: reads request heads (bounded), answers them one after the other on the same
// connection while the client keeps it alive, and streams bodies as the socket takes them, so that a body of
// any size passes through a small buffer. A client that takes none of the bytes waiting for it within the
// stall time is dropped, whether an answer is being sent or the connection is closing. Lives in the server's
// thread.
class HttpConnection : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 maxSkippedBody = 64 * 1024; // a request body larger than this is refused
    static constexpr int idleTimeoutMs = 60000;
    static constexpr int lingerMs = 5000; // after a refusal, how long the client may go on sending

    HttpConnection(QTcpSocket *socket, int serial, ServerState &state, QObject *parent);

private:
    void readRequests();
    void answer(const HttpRequest &request);
    void refuse(int status, const QString &why);
    void begin(Response response, bool headOnly, bool keepAlive);
    void pump();
    void nextPiece();
    void finish();
    void closeConnection();
    void lingerAndClose();
    void halfClose();
    bool send(const QByteArray &bytes);
    void drop();

    QTcpSocket *m_socket;
    int m_serial;
    ServerState &m_state;
    QByteArray m_buffer;
    qint64 m_bodyToSkip = 0;
    bool m_busy = false;
    bool m_closing = false;
    bool m_refused = false;    // the answer being sent refuses the request
    bool m_lingering = false;  // answered and refused: reading and dropping what the client still sends
    bool m_halfClosed = false;
    QTimer m_idle;
    QTimer m_stall; // runs from the first byte queued for the client, restarted whenever it takes some

    // The answer being sent, and the request it answers in the record.
    Response m_response;
    QByteArray m_head;      // the status line and headers, until they go out with the body's first bytes
    static constexpr quint64 notRecorded = ~quint64(0); // a refused head is not recorded
    quint64 m_recorded = notRecorded;
    qint64 m_next = 0;      // next body offset to send
    qint64 m_end = 0;       // where sending stops (a cut stops early)
    qint64 m_pieceEnd = 0;  // a slow body is sent piece by piece
    int m_piece = 0;
    bool m_keepAlive = true;
    bool m_waiting = false; // a slow body's pause is running
};

} // namespace standin
