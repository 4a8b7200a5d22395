#pragma once

#include "standin/faultrule.h"
#include "standin/recordedrequest.h"
#include "standin/router.h"

#include <QMutex>

namespace standin {

class Catalogue;
class QueryString;

// Everything a running server shares between the thread that configures it and the thread that serves:
// the catalogue, the switches, the faults and the request record. Every member is guarded by m_mutex, except
// the cached gzip body, which has a mutex of its own so that working it out holds up no other request.
class ServerState
{
public:
    static constexpr qsizetype maxRecorded = 100000; // the oldest entries go first
    // How long bytes may wait for a client that takes none of them before its connection is dropped: a client
    // that stops reading mid-answer would otherwise hold the connection, and the bytes queued for it, for ever.
    static constexpr int defaultStallTimeoutMs = 30000;

    ServerState();

    void setPort(quint16 port);
    quint16 port() const;
    QString serviceHost() const;
    QString feedHost() const;

    void setCatalogue(std::shared_ptr<const Catalogue> catalogue);
    std::shared_ptr<const Catalogue> catalogue() const;
    void setGzip(bool on);
    void setVideoSize(qint64 bytes);
    void setStallTimeout(int ms); // for connections accepted from then on
    int stallTimeoutMs() const;

    void addFault(const FaultRule &fault);
    void clearFaults();
    // The first fault that matches the request, counted as used; nothing when none matches.
    std::optional<FaultRule> takeFault(const QByteArray &path, const QueryString &query);

    // Records a request; the number returned names it for countSent while it is in the record.
    quint64 record(const RecordedRequest &request);
    // Adds bytes of the answer's body sent to a recorded request (nothing when it has left the record).
    void countSent(quint64 recorded, qint64 bytes);
    QList<RecordedRequest> requests() const;
    void clearRequests();

    // A snapshot of the settings for one request.
    RouteContext context();

private:
    std::shared_ptr<const BodySource> gzippedSynthetic(qint64 size);

    mutable QMutex m_mutex;
    quint16 m_port = 0;
    std::shared_ptr<const Catalogue> m_catalogue;
    bool m_gzip = false;
    qint64 m_videoSize = 0;
    int m_stallTimeoutMs = defaultStallTimeoutMs;
    QList<FaultRule> m_faults;
    QList<int> m_faultUses;
    QList<RecordedRequest> m_requests;
    quint64 m_firstRecorded = 0; // the number of m_requests' first entry

    QMutex m_gzipMutex; // held while a large body's CRC is worked out, apart from m_mutex
    qint64 m_gzipSize = -1;
    std::shared_ptr<const BodySource> m_gzipBody;
};

} // namespace standin
