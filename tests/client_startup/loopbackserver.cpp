/*
 * Runs a one-answer HTTP server on a thread of its own: the thread listens on a free local port,
 * takes one connection at a time, reads up to the blank line that ends a request head, stores that
 * head under the mutex, writes the canned answer and closes. The constructor returns only after
 * the port is known, and the destructor sets the stop flag, which the loop sees within one 20 ms
 * wait for a connection. closedPort frees a port it just held so nothing listens on it.
 */
#include "loopbackserver.h"

#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>

LoopbackServer::LoopbackServer(QByteArray answer) : m_answer(std::move(answer))
{
    QSemaphore listening;
    m_thread.reset(QThread::create([this, &listening] {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost);
        m_port = server.serverPort();
        listening.release();
        while (!m_stop) {
            if (!server.waitForNewConnection(20))
                continue;
            std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
            QByteArray head;
            // Reads until the end of the head or until 2 s pass with no data; a body is never
            // read, and only the head is kept.
            while (!head.contains("\r\n\r\n") && socket->waitForReadyRead(2000))
                head += socket->readAll();
            {
                const QMutexLocker lock(&m_mutex);
                m_requests.append(head);
            }
            socket->write(m_answer);
            socket->waitForBytesWritten(2000);
            socket->disconnectFromHost();
            if (socket->state() != QAbstractSocket::UnconnectedState)
                socket->waitForDisconnected(2000);
        }
    }));
    m_thread->start();
    // Waits until the thread has stored the port, so port() and host() read the listened port as
    // soon as the constructor returns.
    listening.acquire();
}

LoopbackServer::~LoopbackServer()
{
    m_stop = true;
    m_thread->wait();
}

QString LoopbackServer::host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

QList<QByteArray> LoopbackServer::requests() const
{
    const QMutexLocker lock(&m_mutex);
    return m_requests;
}

quint16 LoopbackServer::closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}
