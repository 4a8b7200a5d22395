/*
 * Answers a request from the settings in a RouteContext. route compares the Host header, without
 * its port, to the feed host, which serves only the feeds. Requests to any other host go to
 * servicePath. servicePath checks, in order, for REST answers, thumbnails, the /v/ redirect,
 * /get_video and the site pages. Only /get_video honours a single byte range, setting status 206,
 * offset and length. applyFault rewrites a Response that has already been built for one FaultRule,
 * either by replacing it or by setting the transport fields.
 */
#include "standin/router.h"

#include "standin/catalogue.h"
#include "standin/faultrule.h"
#include "standin/gzipbody.h"
#include "standin/querystring.h"
#include "standin/repeatedbody.h"
#include "standin/rssfeed.h"
#include "standin/serviceurls.h"
#include "standin/sitepages.h"
#include "standin/syntheticbody.h"

#include <limits>

namespace standin {

namespace {

// Trims and lowercases the name, then drops a port after the last colon, so "LocalHost:8080" gives
// "localhost". A bracketed address without a port, such as "[::1]", ends in ']' and is kept whole.
QByteArray hostName(const QByteArray &hostHeader)
{
    QByteArray host = hostHeader.trimmed().toLower();
    const qsizetype colon = host.lastIndexOf(':');
    if (colon >= 0 && !host.endsWith(']'))
        host.truncate(colon);
    return host;
}

QByteArray hostName(const QString &hostAndPort)
{
    return hostName(hostAndPort.toUtf8());
}

// The one byte range of a Range header, as [first, last]; nothing when the header is absent, malformed or
// asks for several ranges, in which case the whole body is sent. unsatisfiable is set when no byte of the
// body is asked for.
std::optional<QPair<qint64, qint64>> byteRange(const QByteArray &header, qint64 size, bool *unsatisfiable)
{
    *unsatisfiable = false;
    const QByteArray value = header.trimmed();
    // Only the bytes unit is accepted. A comma means several ranges. In both cases the whole body
    // is sent.
    if (!value.startsWith("bytes=") || value.contains(','))
        return std::nullopt;
    const QByteArray range = value.mid(6).trimmed();
    const qsizetype dash = range.indexOf('-');
    if (dash < 0)
        return std::nullopt;
    const QByteArray from = range.left(dash).trimmed();
    const QByteArray to = range.mid(dash + 1).trimmed();
    const auto number = [](const QByteArray &text, qint64 *out) {
        // At most 18 digits keeps toLongLong inside qint64, whose largest value has 19 digits.
        if (text.isEmpty() || text.size() > 18)
            return false;
        for (char c : text) {
            if (c < '0' || c > '9')
                return false;
        }
        *out = text.toLongLong();
        return true;
    };
    qint64 first = 0, last = 0;
    // A suffix range. With a 1000-byte body, -200 gives [800, 999] and -5000 gives [0, 999]. A
    // suffix of 0, or an empty body, leaves nothing that can be sent.
    if (from.isEmpty()) {
        qint64 suffix = 0;
        if (!number(to, &suffix))
            return std::nullopt;
        if (suffix == 0 || size == 0) {
            *unsatisfiable = true;
            return std::nullopt;
        }
        return QPair<qint64, qint64>(qMax<qint64>(0, size - suffix), size - 1);
    }
    if (!number(from, &first))
        return std::nullopt;
    // An open end runs to the last byte, and an end past the body is clipped: 100-2000 on 1000
    // bytes gives [100, 999]. A range such as 5-3 is ignored, and the whole body is sent.
    last = size - 1;
    if (!to.isEmpty() && (!number(to, &last) || last < first))
        return std::nullopt;
    // A start at or past the end, such as 1000- on 1000 bytes or 0- on an empty body, asks for no
    // byte at all.
    if (first >= size) {
        *unsatisfiable = true;
        return std::nullopt;
    }
    return QPair<qint64, qint64>(first, qMin(last, size - 1));
}

Response video(const HttpRequest &request, const QueryString &query, const RouteContext &context)
{
    const Catalogue &catalogue = *context.catalogue;
    for (const char *key : {"video_id", "t"}) {
        if (!query.has(QLatin1String(key)))
            return Response::text(400, QStringLiteral("Missing key: %1").arg(QLatin1String(key)));
    }
    const int index = catalogue.indexOf(query.value(QStringLiteral("video_id")));
    if (index < 0)
        return Response::text(404, QStringLiteral("Unknown video"));
    // t must equal the catalogue's download token for this video. Any other value is refused with
    // 403.
    if (query.value(QStringLiteral("t")) != catalogue.downloadToken(index))
        return Response::text(403, QStringLiteral("Wrong download token"));

    std::shared_ptr<const BodySource> body;
    // A positive videoSize replaces every video with a synthetic body of that size. When gzip is
    // on, that body is encoded through the context's callback.
    if (context.videoSize > 0)
        body = context.gzip ? context.gzippedSynthetic(context.videoSize)
                            : std::make_shared<const SyntheticBody>(context.videoSize);
    else
        body = context.gzip ? gzipBody(memoryBody(catalogue.flv(index))) : memoryBody(catalogue.flv(index));

    Response r;
    r.setHeader("Content-Type", "video/x-flv");
    r.setHeader("Accept-Ranges", "bytes");
    if (context.gzip)
        r.setHeader("Content-Encoding", "gzip");
    // The body is set before any range is applied, because setBody resets offset and length to
    // cover the whole body.
    r.setBody(body);

    const QByteArray rangeHeader = request.header("Range");
    if (!rangeHeader.isNull()) {
        bool unsatisfiable = false;
        // Ranges count the bytes of the body as it is sent, so with gzip on they address the
        // compressed bytes.
        const auto range = byteRange(rangeHeader, body->size(), &unsatisfiable);
        if (unsatisfiable) {
            Response refused = Response::text(416, QStringLiteral("Range not satisfiable"));
            refused.setHeader("Content-Range", "bytes */" + QByteArray::number(body->size()));
            return refused;
        }
        if (range) {
            r.status = 206;
            r.offset = range->first;
            // For [100, 999] this sends 900 bytes from offset 100, with Content-Range bytes
            // 100-999/1000.
            r.length = range->second - range->first + 1;
            r.setHeader("Content-Range", "bytes " + QByteArray::number(range->first) + '-'
                                             + QByteArray::number(range->second) + '/'
                                             + QByteArray::number(body->size()));
        }
    }
    // Without a Range header, or with one that byteRange ignores, the whole body goes out with
    // status 200.
    return r;
}

Response servicePath(const HttpRequest &request, const QByteArray &path, const QueryString &query,
                     const RouteContext &context)
{
    const Catalogue &catalogue = *context.catalogue;
    // REST answers always carry status 200; any error is reported inside the XML.
    if (path == "/api2_rest")
        return Response::bytes(200, "text/xml; charset=utf-8",
                               restAnswer(catalogue, query, context.serviceHost, context.total));
    if (path.startsWith("/thumb/") && path.endsWith(".jpg")) {
        // mid(7) skips "/thumb/" and chopped(4) drops ".jpg", so /thumb/ID.jpg looks up ID.
        const int index = catalogue.indexOf(QString::fromUtf8(path.mid(7).chopped(4)));
        if (index < 0)
            return Response::text(404, QStringLiteral("Unknown thumbnail"));
        return Response::bytes(200, "image/jpeg", catalogue.thumbnailJpeg(index));
    }
    if (path.startsWith("/v/")) {
        const int index = catalogue.indexOf(QString::fromUtf8(path.mid(3)));
        if (index < 0)
            return Response::text(404, QStringLiteral("Unknown video"));
        // The redirect points to the player address built from the video's id and its download
        // token.
        const QString location = playerUrl(context.serviceHost, catalogue.video(index).id, catalogue.downloadToken(index));
        Response r = Response::text(302, QStringLiteral("Moved to %1").arg(location));
        r.setHeader("Location", location.toUtf8());
        return r;
    }
    if (path == "/get_video")
        return video(request, query, context);
    // Site pages are tried only after the fixed paths. Each page supplies its own status and
    // content type.
    if (const auto page = sitePage(catalogue, path, query, context.serviceHost))
        return Response::bytes(page->status, page->contentType, page->body);
    // On the service host, the feed paths give a 404 that names the feed host.
    if (path.startsWith("/rss/"))
        return Response::text(404, QStringLiteral("The feeds are served on %1").arg(context.feedHost));
    return Response::text(404, QStringLiteral("Not found"));
}

} // namespace

QByteArray deepDocument(int levels)
{
    QByteArray document = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    // Each level adds "<n>" and "</n>", 7 bytes in all, so one reserve covers the whole document.
    // Zero or negative levels leave only the declaration.
    document.reserve(document.size() + qsizetype(levels) * 7);
    for (int i = 0; i < levels; ++i)
        document += "<n>";
    for (int i = 0; i < levels; ++i)
        document += "</n>";
    return document;
}

Response route(const HttpRequest &request, const QByteArray &path, const QueryString &query,
               const RouteContext &context)
{
    // Ports are dropped on both sides, so the hosts are told apart by name alone. Any other Host,
    // including an absent one, reaches the service paths.
    if (hostName(request.header("Host")) != hostName(context.feedHost))
        return servicePath(request, path, query, context);

    // The feed host serves the feeds only.
    const QByteArray prefix = "/rss/global/";
    if (path.startsWith(prefix) && path.endsWith(".rss")) {
        // prefix.size() is 12, so the feed name is whatever lies between the prefix and ".rss".
        const QString name = QString::fromUtf8(path.mid(prefix.size()).chopped(4));
        if (const auto feed = rssFeed(*context.catalogue, name, context.serviceHost))
            return Response::bytes(200, "text/xml; charset=utf-8", *feed);
    }
    // Unknown feed names and every other path on this host end here.
    return Response::text(404, QStringLiteral("Not found on the feed host"));
}

void applyFault(Response &response, const FaultRule &fault)
{
    switch (fault.kind) {
    case FaultKind::Status: {
        // Replacing the whole Response would reset close to false, so the flag is saved and then
        // restored.
        const bool keepClose = response.close;
        response = Response::text(fault.status, QStringLiteral("Fault switched on: status %1").arg(fault.status));
        response.close = keepClose;
        break;
    }
    case FaultKind::CloseWithoutAnswer:
        response.withoutAnswer = true;
        break;
    case FaultKind::MalformedXml:
        // Only a body held in memory is cut. Any other kind of body is left whole.
        if (const auto *memory = dynamic_cast<const MemoryBody *>(response.body.get())) {
            const QByteArray &bytes = memory->bytes();
            const qsizetype closing = bytes.lastIndexOf("</");
            // Cutting at the last "</" removes the final closing tag and everything after it. If
            // there is no "</", or it sits at the very start, the first half of the body is kept
            // instead.
            response.setBody(memoryBody(closing > 0 ? bytes.left(closing) : bytes.left(bytes.size() / 2)));
        }
        break;
    case FaultKind::EmptyBody: {
        // The header is looked up by its exact spelling, as the builders here pass it to
        // setHeader. Without it, the type is text/plain.
        const QByteArray type = [&] {
            for (const auto &h : response.headers) {
                if (h.first == "Content-Type")
                    return h.second;
            }
            return QByteArray("text/plain");
        }();
        const bool keepClose = response.close;
        // The status becomes 200, whatever it was before.
        response = Response::bytes(200, type, QByteArray());
        response.close = keepClose;
        break;
    }
    case FaultKind::CutBody:
        // A negative count cuts at half of the sent length. Otherwise the cut is kept below the
        // length, so at least one byte is withheld: length 1000 with 5000 bytes gives 999, and an
        // empty body gives 0.
        response.cutAfter = fault.bytes < 0 ? response.length / 2 : qMin(fault.bytes, qMax<qint64>(0, response.length - 1));
        break;
    case FaultKind::SlowBody:
        response.slowMs = qBound(0, fault.delayMs, FaultRule::maxDelayMs);
        break;
    case FaultKind::TrickleBody:
        // At least 1 ms, whereas SlowBody may be 0.
        response.trickleMs = qBound(1, fault.delayMs, FaultRule::maxDelayMs);
        break;
    case FaultKind::DeepNesting: {
        const bool keepClose = response.close;
        response = Response::bytes(200, "text/xml; charset=utf-8", deepDocument(fault.levels));
        response.close = keepClose;
        break;
    }
    case FaultKind::EndlessBody:
        // The RepeatedBody is built on the old body and its sent part before setBody replaces it,
        // so a 206 range repeats only that range. setBody then sets offset to 0 and length to the
        // huge size.
        response.setBody(std::make_shared<const RepeatedBody>(response.body, response.offset, response.length,
                                                              std::numeric_limits<qint64>::max()));
        response.endless = true;
        // A body with no length can end only when the connection closes.
        response.close = true;
        break;
    case FaultKind::BigBody:
        // fault.bytes sets the total size. An absent body repeats blanks.
        response.setBody(
            std::make_shared<const RepeatedBody>(response.body, response.offset, response.length, fault.bytes));
        break;
    case FaultKind::WrongTotal:
    case FaultKind::NoTotal:
        break; // taken into the answer itself (RouteContext::total)
    }
}

} // namespace standin
