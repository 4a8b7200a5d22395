/*
 * Runs the dropping server's event loop on its own thread, and that loop owns the listening socket
 * and every accepted connection. The constructor blocks on m_ready until run() has bound a port,
 * and the destructor quits and joins that loop. The counters sit behind m_mutex because the test
 * thread reads them while this thread writes them.
 */
#include "droppingserver.h"

#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

#include <sys/socket.h>

DroppingServer::DroppingServer(Drop drop) : m_drop(drop)
{
    start();
    // Without this wait, base() could be read before run() sets m_port and would name port 0.
    m_ready.acquire();
}

DroppingServer::~DroppingServer()
{
    quit();
    wait();
}

int DroppingServer::connections() const
{
    QMutexLocker lock(&m_mutex);
    return m_connections;
}

int DroppingServer::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

void DroppingServer::run()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    m_port = server.serverPort();
    QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            {
                QMutexLocker lock(&m_mutex);
                ++m_connections;
            }
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            // These hold, for one connection, the bytes not yet parsed and whether its 200 was
            // sent, and its readyRead handler shares them.
            auto pending = std::make_shared<QByteArray>();
            auto answered = std::make_shared<bool>(false);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, pending, answered] {
                *pending += socket->readAll();
                // Each head ended by a blank line counts as one request. Two heads arriving in one
                // read are both counted in one pass, and the second one drops the connection.
                for (qsizetype end; (end = pending->indexOf("\r\n\r\n")) >= 0;) {
                    pending->remove(0, end + 4);
                    {
                        QMutexLocker lock(&m_mutex);
                        ++m_requests;
                    }
                    if (!*answered) {
                        *answered = true;
                        socket->write("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello");
                        continue;
                    }
                    if (m_drop == Drop::Reset) {
                        const linger now{1, 0}; // closing then resets the connection
                        ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now);
                        socket->abort();
                    } else {
                        socket->disconnectFromHost();
                    }
                    return;
                }
            });
        }
    });
    m_ready.release();
    exec();
}
