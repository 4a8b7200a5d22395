/*
 * Runs a ServerWorker in a thread of its own and passes every setting on to the shared
 * ServerState, which both threads read. start and stop reach into the worker's thread with
 * blocking queued calls. The listener and its connections are therefore created and deleted only
 * there, while the caller waits for the result.
 */
#include "standin/standinserver.h"

#include "standin/serverstate.h"
#include "standin/serverworker.h"

#include <QThread>

namespace standin {

StandinServer::StandinServer() : m_state(std::make_shared<ServerState>()) {}

StandinServer::~StandinServer()
{
    stop();
}

bool StandinServer::start(quint16 port, QString *error)
{
    // When already running, the port asked for is not applied and true is returned.
    if (isRunning())
        return true;
    m_thread = std::make_unique<QThread>();
    m_thread->setObjectName(QStringLiteral("standin"));
    m_worker = std::make_unique<ServerWorker>(m_state);
    m_worker->moveToThread(m_thread.get());
    // The thread must be running before the blocking call below, or that call would wait on an
    // event loop that never runs.
    m_thread->start();

    bool listening = false;
    QString why;
    QMetaObject::invokeMethod(
        m_worker.get(), [&] { listening = m_worker->listen(port, &why); }, Qt::BlockingQueuedConnection);
    if (!listening) {
        // A failed listen tears the thread down again, leaving the server as if start had not been
        // called.
        stop();
        if (error)
            *error = why;
    }
    return listening;
}

void StandinServer::stop()
{
    if (!m_thread)
        return;
    // Shutdown runs in the worker's thread, where its sockets live, before that thread's loop
    // stops.
    QMetaObject::invokeMethod(m_worker.get(), [this] { m_worker->shutdown(); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    m_worker.reset();
    m_thread.reset();
    // A port of 0 is what isRunning reads as stopped.
    m_state->setPort(0);
}

bool StandinServer::isRunning() const
{
    return m_thread && port() != 0;
}

quint16 StandinServer::port() const
{
    return m_state->port();
}

QString StandinServer::serviceHost() const
{
    return m_state->serviceHost();
}

QString StandinServer::feedHost() const
{
    return m_state->feedHost();
}

QString StandinServer::siteHost() const
{
    return serviceHost();
}

QString StandinServer::baseUrl() const
{
    return QStringLiteral("http://") + serviceHost();
}

void StandinServer::setCatalogue(int videos, quint32 seed)
{
    m_state->setCatalogue(std::make_shared<const Catalogue>(videos, seed));
}

std::shared_ptr<const Catalogue> StandinServer::catalogue() const
{
    return m_state->catalogue();
}

QString StandinServer::downloadToken(const QString &videoId) const
{
    const auto catalogue = m_state->catalogue();
    const int index = catalogue->indexOf(videoId);
    return index < 0 ? QString() : catalogue->downloadToken(index);
}

void StandinServer::setGzip(bool on)
{
    m_state->setGzip(on);
}

void StandinServer::setVideoSize(qint64 bytes)
{
    m_state->setVideoSize(bytes);
}

void StandinServer::setStallTimeout(int ms)
{
    m_state->setStallTimeout(ms);
}

void StandinServer::addFault(const FaultRule &fault)
{
    m_state->addFault(fault);
}

void StandinServer::clearFaults()
{
    m_state->clearFaults();
}

QList<RecordedRequest> StandinServer::requests() const
{
    return m_state->requests();
}

void StandinServer::clearRequests()
{
    m_state->clearRequests();
}

} // namespace standin
