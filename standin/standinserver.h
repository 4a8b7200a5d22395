#pragma once

#include "standin/catalogue.h"
#include "standin/faultrule.h"
#include "standin/recordedrequest.h"

#include <QString>

#include <memory>

class QThread;

namespace standin {

class ServerState;
class ServerWorker;

// The local stand-in for the video service, serving on 127.0.0.1 from a thread of its own, so that a client
// that blocks its own thread while it downloads can still be answered.
//
//   standin::StandinServer server;
//   server.setCatalogue(120, 7);
//   server.start();                           // an ephemeral port
//   ... point the client at server.serviceHost() and server.feedHost() ...
//   server.addFault(*standin::FaultRule::parse("status:500@/api2_rest?page=3"));
//   const auto seen = server.requests();
//   server.stop();                            // also done by the destructor
//
// Every setter may be called before or while it runs, from any thread; a request in progress keeps the
// settings it started with.
class StandinServer
{
public:
    StandinServer();
    ~StandinServer();
    StandinServer(const StandinServer &) = delete;
    StandinServer &operator=(const StandinServer &) = delete;

    bool start(quint16 port = 0, QString *error = nullptr);
    void stop();
    bool isRunning() const;

    quint16 port() const;
    QString serviceHost() const; // "127.0.0.1:PORT": REST, thumbnails, /v/, /get_video, web pages
    QString feedHost() const;    // "localhost:PORT": the RSS feeds only
    QString siteHost() const;    // the program's web site: the service host
    QString baseUrl() const;     // "http://" + serviceHost()

    // The default catalogue has 100 videos from seed 1.
    void setCatalogue(int videos, quint32 seed);
    std::shared_ptr<const Catalogue> catalogue() const;
    QString downloadToken(const QString &videoId) const; // empty for an unknown video

    void setGzip(bool on);             // /get_video answers gzip-encoded
    void setVideoSize(qint64 bytes);   // 0: each video's small FLV; else a synthetic body of that size
    // How long a connection may hold bytes that its client takes none of before it is dropped (default
    // ServerState::defaultStallTimeoutMs); connections accepted from then on use it.
    void setStallTimeout(int ms);

    void addFault(const FaultRule &fault); // the first matching fault, in the order added, applies
    void clearFaults();

    QList<RecordedRequest> requests() const;
    void clearRequests();

private:
    std::shared_ptr<ServerState> m_state;
    std::unique_ptr<QThread> m_thread;
    std::unique_ptr<ServerWorker> m_worker;
};

} // namespace standin
