#include "tests/support/scriptedserver.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

namespace testsupport {

namespace {

QByteArray targetOf(const QByteArray &head)
{
    // The target is the second space-separated word of the first line; a line with fewer words
    // gives an empty target.
    return head.left(head.indexOf("\r\n")).split(' ').value(1);
}

} // namespace

ScriptedServer::Answer ScriptedServer::ok(const QByteArray &body, const QByteArray &type)
{
    return {"HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: " + QByteArray::number(body.size())
            + "\r\n\r\n" + body};
}

ScriptedServer::Answer ScriptedServer::status(int code, const QByteArray &body)
{
    return {"HTTP/1.1 " + QByteArray::number(code) + " Status\r\nContent-Length: " + QByteArray::number(body.size())
            + "\r\n\r\n" + body};
}

ScriptedServer::Answer ScriptedServer::redirect(const QByteArray &location)
{
    return {"HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\n\r\n"};
}

ScriptedServer::Answer ScriptedServer::cut(const QByteArray &body, qsizetype promised)
{
    return closing("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(promised) + "\r\n\r\n" + body);
}

ScriptedServer::Answer ScriptedServer::closing(const QByteArray &raw)
{
    return {raw, true};
}

ScriptedServer::ScriptedServer(const Answer &fallback) : m_fallback(fallback)
{
    start();
    // Blocks until run() has set m_port and the listener is bound, so port() holds the real port
    // once the constructor returns.
    m_ready.acquire();
}

ScriptedServer::~ScriptedServer()
{
    // quit() ends exec() in run(), and wait() lets the server and its sockets be destroyed on
    // their own thread before any member goes.
    quit();
    wait();
}

void ScriptedServer::setAnswer(const QByteArray &path, const Answer &answer)
{
    QMutexLocker lock(&m_mutex);
    m_answers.insert(path, answer);
}

QList<QByteArray> ScriptedServer::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

QList<QByteArray> ScriptedServer::targets() const
{
    QList<QByteArray> targets;
    for (const QByteArray &head : requests())
        targets.append(targetOf(head));
    return targets;
}

int ScriptedServer::connections() const
{
    QMutexLocker lock(&m_mutex);
    return m_connections;
}

ScriptedServer::Answer ScriptedServer::answerFor(const QByteArray &head)
{
    const QByteArray target = targetOf(head);
    const qsizetype query = target.indexOf('?');
    const QByteArray path = query < 0 ? target : target.left(query);
    QMutexLocker lock(&m_mutex);
    m_requests.append(head);
    // An exact target wins over its path without the query: for "/a?x=1", an answer set for
    // "/a?x=1" beats one for "/a", and m_fallback answers only when neither is set.
    return m_answers.value(target, m_answers.value(path, m_fallback));
}

void ScriptedServer::run()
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
            // Held by the lambda so that bytes not yet closing a head survive from one readyRead
            // to the next; each connection has its own buffer.
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                QByteArray &pending = *buffer;
                pending += socket->readAll();
                // Everything up to each blank line is taken as one head, and the rest stays for
                // the next one, so requests sent back to back are answered in order.
                for (qsizetype end; (end = pending.indexOf("\r\n\r\n")) >= 0;) {
                    const Answer answer = answerFor(pending.left(end + 4));
                    pending.remove(0, end + 4);
                    if (answer.silent)
                        continue;
                    socket->write(answer.raw);
                    if (answer.closeAfter) {
                        socket->flush();
                        socket->disconnectFromHost();
                        // Heads already buffered behind this one on the same connection get no
                        // answer.
                        return;
                    }
                }
            });
        }
    });
    m_ready.release();
    exec();
}

} // namespace testsupport
