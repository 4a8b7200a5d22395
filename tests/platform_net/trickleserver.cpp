/*
 * Runs the trickle server's event loop on its own thread. The constructor waits on m_ready until
 * run() has bound a port, and the destructor quits and joins the loop. Each connection buffers its
 * request head and answers once with the full Content-Length. A timer parented to the socket then
 * writes one byte per interval until the body is out.
 */
#include "trickleserver.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

TrickleServer::TrickleServer(int size, int intervalMs) : m_size(size), m_intervalMs(intervalMs)
{
    start();
    m_ready.acquire();
}

TrickleServer::~TrickleServer()
{
    quit();
    wait();
}

QByteArray TrickleServer::body(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char('a' + i % 26);
    return bytes;
}

void TrickleServer::run()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    m_port = server.serverPort();
    const QByteArray bytes = body(m_size);
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server, bytes, this] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            auto head = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, head, bytes, this] {
                // Bytes that come after the first complete head are ignored, so each connection is
                // answered only once.
                if (head->contains("\r\n\r\n"))
                    return; // answering already
                head->append(socket->readAll());
                if (!head->contains("\r\n\r\n"))
                    return;
                ++m_requests;
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(bytes.size()) + "\r\n\r\n");
                auto *timer = new QTimer(socket);
                auto sent = std::make_shared<qsizetype>(0);
                QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, sent, bytes] {
                    // For example, with size 3 the timer writes bytes 0, 1 and 2, then stops once
                    // sent reaches 3.
                    socket->write(bytes.mid((*sent)++, 1));
                    if (*sent == bytes.size())
                        timer->stop();
                });
                timer->start(m_intervalMs);
            });
        }
    });
    m_ready.release();
    exec();
}
