/*
 * Holds the settings, fault rules and request record that the configuring thread writes and the
 * serving thread reads, and each accessor takes m_mutex for its whole read or write. A request
 * reads its settings once, through context(), so a later setter does not change a request already
 * in progress. Request numbers keep counting past evictions and clears, which is how countSent
 * finds an entry or learns that it has gone.
 */
#include "standin/serverstate.h"

#include "standin/catalogue.h"
#include "standin/gzipbody.h"
#include "standin/syntheticbody.h"

#include <QMutexLocker>

namespace standin {

// The default catalogue of 100 videos from seed 1, so catalogue() returns one even before
// setCatalogue is called.
ServerState::ServerState() : m_catalogue(std::make_shared<const Catalogue>(100, 1)) {}

void ServerState::setPort(quint16 port)
{
    QMutexLocker lock(&m_mutex);
    m_port = port;
}

quint16 ServerState::port() const
{
    QMutexLocker lock(&m_mutex);
    return m_port;
}

QString ServerState::serviceHost() const
{
    return QStringLiteral("127.0.0.1:%1").arg(port());
}

QString ServerState::feedHost() const
{
    return QStringLiteral("localhost:%1").arg(port());
}

void ServerState::setCatalogue(std::shared_ptr<const Catalogue> catalogue)
{
    QMutexLocker lock(&m_mutex);
    m_catalogue = std::move(catalogue);
}

std::shared_ptr<const Catalogue> ServerState::catalogue() const
{
    QMutexLocker lock(&m_mutex);
    return m_catalogue;
}

void ServerState::setGzip(bool on)
{
    QMutexLocker lock(&m_mutex);
    m_gzip = on;
}

void ServerState::setVideoSize(qint64 bytes)
{
    QMutexLocker lock(&m_mutex);
    m_videoSize = qMax<qint64>(0, bytes);
}

void ServerState::setStallTimeout(int ms)
{
    QMutexLocker lock(&m_mutex);
    m_stallTimeoutMs = qMax(1, ms);
}

int ServerState::stallTimeoutMs() const
{
    QMutexLocker lock(&m_mutex);
    return m_stallTimeoutMs;
}

void ServerState::addFault(const FaultRule &fault)
{
    QMutexLocker lock(&m_mutex);
    m_faults.append(fault);
    m_faultUses.append(0);
}

void ServerState::clearFaults()
{
    QMutexLocker lock(&m_mutex);
    m_faults.clear();
    m_faultUses.clear();
}

std::optional<FaultRule> ServerState::takeFault(const QByteArray &path, const QueryString &query)
{
    QMutexLocker lock(&m_mutex);
    for (qsizetype i = 0; i < m_faults.size(); ++i) {
        const FaultRule &fault = m_faults.at(i);
        // A times of 0 means no limit. With a times of 2, the first two matching requests take
        // this rule and a third one goes on to the later rules.
        if ((fault.times == 0 || m_faultUses.at(i) < fault.times) && fault.matches(path, query)) {
            ++m_faultUses[i];
            return fault;
        }
    }
    return std::nullopt;
}

quint64 ServerState::record(const RecordedRequest &request)
{
    QMutexLocker lock(&m_mutex);
    // At the limit the oldest entry goes and m_firstRecorded moves on, so the numbers of the
    // entries that remain stay the same: after 100001 records the first number kept is 1 and the
    // newest is 100000.
    if (m_requests.size() >= maxRecorded) {
        m_requests.removeFirst();
        ++m_firstRecorded;
    }
    m_requests.append(request);
    return m_firstRecorded + quint64(m_requests.size() - 1);
}

void ServerState::countSent(quint64 recorded, qint64 bytes)
{
    QMutexLocker lock(&m_mutex);
    // A number below m_firstRecorded, or past the last entry, names an entry that was evicted or
    // cleared, and its bytes are dropped.
    if (recorded >= m_firstRecorded && recorded - m_firstRecorded < quint64(m_requests.size()))
        m_requests[qsizetype(recorded - m_firstRecorded)].bodyBytesSent += bytes;
}

QList<RecordedRequest> ServerState::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

void ServerState::clearRequests()
{
    QMutexLocker lock(&m_mutex);
    // Moves the numbering past the cleared entries, so a number handed out before the clear never
    // matches a later request.
    m_firstRecorded += quint64(m_requests.size());
    m_requests.clear();
}

RouteContext ServerState::context()
{
    RouteContext context;
    {
        // serviceHost and feedHost call port(), which locks m_mutex itself, so they run after this
        // block has released it.
        QMutexLocker lock(&m_mutex);
        context.catalogue = m_catalogue;
        context.gzip = m_gzip;
        context.videoSize = m_videoSize;
    }
    context.serviceHost = serviceHost();
    context.feedHost = feedHost();
    context.gzippedSynthetic = [this](qint64 size) { return gzippedSynthetic(size); };
    return context;
}

std::shared_ptr<const BodySource> ServerState::gzippedSynthetic(qint64 size)
{
    QMutexLocker lock(&m_gzipMutex);
    // Only one body is cached, for the last size asked for; another size rebuilds it under
    // m_gzipMutex, so the work does not hold m_mutex.
    if (m_gzipSize != size) {
        m_gzipBody = gzipBody(std::make_shared<const SyntheticBody>(size));
        m_gzipSize = size;
    }
    return m_gzipBody;
}

} // namespace standin
