#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QUrl>

namespace platform::net {

// The plain client: a small HTTP/1.1 client on POSIX sockets for http:// transfers, run on the calling thread.
//
// A transfer through the network worker (networker.h) costs a hop to the worker, another to the manager's own HTTP
// thread and back, for every request; for a list of a thousand small thumbnails from one host that is most of the
// time. This client does the same GET where the caller is: it blocks without processing the caller's events, as
// the worker's caller waits, and keeps one idle connection per host and port for each thread (idleconnections.h),
// so a list still costs one connect.
//
// It sends the request the manager sends (requesthead.h), cookies shared with it (sharedcookies.h), and reads the
// answer with bounds (answerreader.h): Content-Length, chunked and connection-close bodies; a body shorter than its
// length is a failure, and so is one longer than the caller's bound (bodyintake.h), which ends the transfer there.
// It follows the redirects the manager follows (301, 302, 303, 305, 307 and 308 with a Location, relative ones
// resolved) up to the limit; a redirect where it does not go (https, or a host that a proxy is configured for)
// ends it with the place and the limits left, for the worker to go on. Both time-outs (whole and stall) bound
// every wait, the connect and the name lookup included. A request that finds its kept connection closed by the
// server before any byte of the answer arrived is sent once more on a fresh connection; nothing else is retried.
// Its waits ask the calling thread's wait watch once a frame whether to stop (platform/core/blockingwait.h).
//
// Setting KLIPORA_NET_WORKER_ONLY=1 in the environment sends every transfer through the worker instead.

struct PlainGetOptions
{
    QByteArray userAgent;      // empty: the layer's default agent
    bool followRedirects = true;
    int maxRedirects = 10;
    int wholeTimeoutMs = 0;    // 0 or less: no limit
    int stallTimeoutMs = 0;    // 0 or less: no limit
    qint64 maxBodyBytes = 0;   // the most the final answer's body may hold; a larger one fails the transfer
};

// Told of the final answer (the one no redirect is followed from), and given its body as it arrives.
class PlainReceiver
{
public:
    virtual ~PlainReceiver() = default;
    // The final answer's head arrived: true to be given its body, false to have it read and dropped.
    virtual bool wants(int status) = 0;
    // False when the bytes could not be kept: the transfer then ends there, as a failure.
    virtual bool receive(QByteArrayView bytes) = 0;
};

struct PlainGetEnd
{
    bool answered = false;  // the final answer's head arrived
    int status = 0;
    QUrl finalUrl;
    QByteArray location;    // the final answer's Location field as sent
    QString errorText;      // empty when the final answer arrived whole (whatever its status)
    bool stopped = false;   // the thread's wait watch stopped the transfer (platform/core/blockingwait.h)

    // Set when a redirect leads where this client does not go: the transfer is to go on from there through the
    // worker, with the redirects and the time left (-1: no limit; 0: none left). The receiver was given nothing.
    QUrl continueAt;
    int redirectsLeft = 0;
    int wholeMsLeft = -1;
};

// True for what this client carries: an http URL with a host and without user information, for which no proxy is
// configured (the proxy the manager would use for it, from the application or the system settings).
bool isPlainHttp(const QUrl &url);

// GETs url (isPlainHttp). Never throws but for a lack of memory or threads.
PlainGetEnd plainGet(const QUrl &url, const PlainGetOptions &options, PlainReceiver &receiver);

} // namespace platform::net
