/*
 * Owns the listening socket in the server's thread and turns each accepted socket into an
 * HttpConnection that shares the ServerState.
 */
#include "standin/serverworker.h"

#include "standin/httpconnection.h"
#include "standin/serverstate.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace standin {

ServerWorker::ServerWorker(std::shared_ptr<ServerState> state) : m_state(std::move(state)) {}

ServerWorker::~ServerWorker() = default;

bool ServerWorker::listen(quint16 port, QString *error)
{
    m_server = new QTcpServer(this);
    connect(m_server, &QTcpServer::newConnection, this, &ServerWorker::accept);
    // The loopback address only: the stand-in is never reachable from another machine.
    if (!m_server->listen(QHostAddress(QHostAddress::LocalHost), port)) {
        *error = m_server->errorString();
        delete m_server;
        m_server = nullptr;
        return false;
    }
    // With port 0 the system picks a port; serverPort() reports the port actually bound, which
    // ServerState then hands out in its host names.
    m_state->setPort(m_server->serverPort());
    return true;
}

void ServerWorker::shutdown()
{
    // The listener goes first, so no new connection arrives while the existing ones are deleted.
    delete m_server;
    m_server = nullptr;
    const QList<HttpConnection *> connections = findChildren<HttpConnection *>(Qt::FindDirectChildrenOnly);
    qDeleteAll(connections);
}

void ServerWorker::accept()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection())
        new HttpConnection(socket, ++m_accepted, *m_state, this);
}

} // namespace standin
