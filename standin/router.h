#pragma once

#include "standin/bodysource.h"
#include "standin/response.h"
#include "standin/restanswer.h"

#include <QString>

#include <functional>

namespace standin {

class Catalogue;
struct FaultRule;
struct HttpRequest;
class QueryString;

// What one request is answered from: a snapshot of the server's settings taken when it arrived.
struct RouteContext
{
    std::shared_ptr<const Catalogue> catalogue;
    QString serviceHost; // "127.0.0.1:PORT": the REST interface, thumbnails, /v/, /get_video, the web pages
    QString feedHost;    // "localhost:PORT": the RSS feeds, and nothing else
    bool gzip = false;   // send /get_video gzip-encoded
    qint64 videoSize = 0; // 0: each video is its small FLV file; else a synthetic body of this many bytes
    std::function<std::shared_ptr<const BodySource>(qint64)> gzippedSynthetic;
    TotalOverride total;
};

// Answers a GET or HEAD request by its Host header and path; path and query are those of request.target,
// which the caller has parsed already.
Response route(const HttpRequest &request, const QByteArray &path, const QueryString &query,
               const RouteContext &context);

// A well-formed XML document (a declaration, then one element in another) whose elements nest `levels` deep.
QByteArray deepDocument(int levels);

// Applies a fault to the answer a request would have had.
void applyFault(Response &response, const FaultRule &fault);

} // namespace standin
