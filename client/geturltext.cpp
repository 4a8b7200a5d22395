#include "client/geturltext.h"

#include "platform/net/httpfetch.h"

#include <QUrl>

namespace {

const QByteArray UserAgent = QByteArrayLiteral("InetURL:/1.0");
constexpr int TimeoutMs = 10000;
constexpr qsizetype ChunkSize = 4095;

} // namespace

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

QString GetUrlText(const QString &url)
{
    platform::net::FetchOptions options;
    options.userAgent = UserAgent;
    options.timeoutMs = TimeoutMs;
    const QUrl target(ensureHttpPrefix(url));
    platform::net::FetchResult answer = platform::net::fetch(target, options);
    if (answer.status == 302 && !answer.errorText.isEmpty()) {
        // A redirect that cannot be followed (no usable target) still answers with its own body.
        options.followRedirects = false;
        answer = platform::net::fetch(target, options);
    }
    const QString status = answer.answered ? QString::number(answer.status) : QString();
    if (status != QLatin1String("200") && status != QLatin1String("302"))
        return QStringLiteral("Status:") + status;
    return QString::fromUtf8(keepUpToNulPerChunk(answer.body));
}
