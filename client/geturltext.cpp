/*
 * Fetches a URL synchronously, following redirects by hand one request at a time so that every hop
 * shares one deadline. getOnce runs a single GET on the network worker and keeps the answer
 * together with its raw Location header. isRedirect and followableRedirect then decide whether
 * another hop is made. The last answer's status picks between its NUL-trimmed body and a "Status:"
 * text. The time limit is one process-wide value, which ScopedGetUrlTextTimeout replaces and puts
 * back when it is destroyed.
 */
#include "client/geturltext.h"

#include "platform/net/httpfetch.h"
#include "platform/net/networker.h"
#include "platform/net/transfer.h"

#include <QDeadlineTimer>
#include <QNetworkReply>

#include <memory>

namespace {

const QByteArray UserAgent = QByteArrayLiteral("InetURL:/1.0");
constexpr int DefaultTimeoutMs = 10000;
constexpr int MaxRedirects = 10;
constexpr qsizetype ChunkSize = 4095;

// Shared by every call; nested scoped timeouts restore in reverse order, each putting back the
// value it found.
int &timeoutMs()
{
    static int ms = DefaultTimeoutMs;
    return ms;
}

struct Hop
{
    platform::net::FetchResult answer;
    QByteArray location; // the answer's Location header, as sent
};

// One request, redirects not followed: the answer and where it points. The network layer's fetch reports
// no headers, so the request is made here from the same parts.
Hop getOnce(const QUrl &url, const platform::net::FetchOptions &options)
{
    using namespace platform::net;
    Hop hop;
    if (!isWebUrl(url)) {
        hop.answer.errorText = QStringLiteral("Not an http or https URL");
        return hop;
    }
    NetWorker::run([&](QNetworkAccessManager &manager, const NetWorker::Done &done) {
        QNetworkReply *reply = startGet(manager, url, options);
        // Shared, so the readyRead slot and the end handler append to the same bytes whichever of
        // them runs last.
        auto body = std::make_shared<QByteArray>();
        QObject::connect(reply, &QIODevice::readyRead, reply, [reply, body] { body->append(reply->readAll()); });
        TransferTimeout timeout;
        timeout.wholeMs = options.timeoutMs;
        watchTransfer(reply, timeout, [&hop, reply, body, done](const TransferEnd &end) {
            hop.answer.answered = end.answered;
            hop.answer.status = end.status;
            hop.answer.finalUrl = end.finalUrl;
            hop.answer.errorText = end.errorText;
            // Bytes still buffered after the last readyRead are taken here; a closed reply is not
            // read.
            if (reply->isOpen())
                body->append(reply->readAll());
            hop.answer.body = std::move(*body);
            hop.location = reply->rawHeader("Location");
            done(); // the caller's stack (hop) may be gone after this
        });
    });
    return hop;
}

bool isRedirect(const platform::net::FetchResult &answer)
{
    const int status = answer.status;
    // Only these statuses lead on to another hop, so a 300 or 304 answer is returned as the result
    // itself.
    return answer.answered && (status == 301 || status == 302 || status == 303 || status == 307 || status == 308);
}

} // namespace

ScopedGetUrlTextTimeout::ScopedGetUrlTextTimeout(int ms) : m_previous(timeoutMs())
{
    timeoutMs() = ms;
}

ScopedGetUrlTextTimeout::~ScopedGetUrlTextTimeout()
{
    timeoutMs() = m_previous;
}

QString ensureHttpPrefix(const QString &url)
{
    if (url.toLatin1().toLower().contains("http://"))
        return url;
    return QStringLiteral("http://") + url;
}

QByteArray keepUpToNulPerChunk(const QByteArray &body)
{
    QByteArray result;
    // A 10000-byte body reads as chunks at 0, 4095 and 8190; a NUL at byte 100 drops bytes 100 to
    // 4094 only, and the next chunk is kept whole up to its own NUL.
    for (qsizetype start = 0; start < body.size(); start += ChunkSize) {
        const QByteArray chunk = body.mid(start, ChunkSize);
        const qsizetype nul = chunk.indexOf('\0');
        result += nul < 0 ? chunk : chunk.left(nul);
    }
    return result;
}

QUrl followableRedirect(const QUrl &from, const QByteArray &location)
{
    // A relative Location is resolved against the current URL, and a move from https down to http
    // is refused.
    if (location.trimmed().isEmpty())
        return {};
    const QUrl target = from.resolved(QUrl::fromEncoded(location.trimmed(), QUrl::TolerantMode));
    if (!platform::net::isWebUrl(target))
        return {};
    if (from.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
        && target.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0)
        return {};
    return target;
}

QString GetUrlText(const QString &url)
{
    const QDeadlineTimer deadline(timeoutMs());
    platform::net::FetchOptions options;
    options.userAgent = UserAgent;
    options.followRedirects = false;
    QUrl target(ensureHttpPrefix(url));
    Hop hop;
    // Each hop is one request; a redirect that cannot be followed is the answer itself.
    for (int redirects = 0;; ++redirects) {
        // Each hop gets what is left of the one deadline, and never less than 1 ms.
        options.timeoutMs = int(qMax<qint64>(1, deadline.remainingTime()));
        hop = getOnce(target, options);
        const QUrl next = isRedirect(hop.answer) ? followableRedirect(target, hop.location) : QUrl();
        if (next.isEmpty())
            break;
        // Ten redirects are followed; the eleventh, or any redirect once the deadline has passed,
        // ends with "Status:" alone.
        if (redirects == MaxRedirects || deadline.hasExpired())
            return QStringLiteral("Status:");
        target = next;
    }
    // When nothing answered, the status is empty and the result is "Status:" alone; a 302 that
    // could not be followed returns its body.
    const QString status = hop.answer.answered ? QString::number(hop.answer.status) : QString();
    if (status != QLatin1String("200") && status != QLatin1String("302"))
        return QStringLiteral("Status:") + status;
    return QString::fromUtf8(keepUpToNulPerChunk(hop.answer.body));
}
