#include "client/service/geturltext.h"

#include "platform/core/blockingwait.h"
#include "platform/net/httpfetch.h"

#include <QDeadlineTimer>

namespace client::service {

namespace {

const QByteArray UserAgent = QByteArrayLiteral("InetURL:/1.0");
constexpr int DefaultTimeoutMs = 10000;
constexpr int MaxRedirects = 10;
constexpr qsizetype ChunkSize = 4095;
// The page is a short text of a few lines, read into memory whole; anything larger is no such page.
constexpr qint64 MaxPageBytes = 1024 * 1024;

int &timeoutMs()
{
    static int ms = DefaultTimeoutMs;
    return ms;
}

bool isRedirect(const platform::net::FetchResult &answer)
{
    const int status = answer.status;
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
    for (qsizetype start = 0; start < body.size(); start += ChunkSize) {
        const QByteArray chunk = body.mid(start, ChunkSize);
        const qsizetype nul = chunk.indexOf('\0');
        result += nul < 0 ? chunk : chunk.left(nul);
    }
    return result;
}

QUrl followableRedirect(const QUrl &from, const QByteArray &location)
{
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
    // One wait for the window's watch, however many hops the redirects take.
    const platform::core::BlockingWait::Span waiting;
    const QDeadlineTimer deadline(timeoutMs());
    platform::net::FetchOptions options;
    options.userAgent = UserAgent;
    options.followRedirects = false;
    options.maxBodyBytes = MaxPageBytes;
    QUrl target(ensureHttpPrefix(url));
    platform::net::FetchResult answer;
    // Each hop is one request; a redirect that cannot be followed is the answer itself.
    for (int redirects = 0;; ++redirects) {
        options.timeoutMs = int(qMax<qint64>(1, deadline.remainingTime()));
        answer = platform::net::fetch(target, options);
        if (answer.stopped)
            return {};
        const QUrl next = isRedirect(answer) ? followableRedirect(target, answer.location) : QUrl();
        if (next.isEmpty())
            break;
        if (redirects == MaxRedirects || deadline.hasExpired())
            return QStringLiteral("Status:");
        target = next;
    }
    const QString status = answer.answered ? QString::number(answer.status) : QString();
    if (status != QLatin1String("200") && status != QLatin1String("302"))
        return QStringLiteral("Status:") + status;
    // What arrived of a page that was cut off, timed out or passed its bound is no page, and reads as an answer
    // that never came: taken as the page, its second line could be a piece of the base.
    if (!answer.errorText.isEmpty())
        return QStringLiteral("Status:");
    return QString::fromUtf8(keepUpToNulPerChunk(answer.body));
}

} // namespace client::service
