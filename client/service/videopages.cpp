/*
 * Builds the addresses and HTML that show a video outside the client. One is the page a
 * double-click opens, which falls back to the service's watch page. The other is the embed code
 * for pasting, whose player address is escaped for use inside HTML attributes.
 */
#include "client/service/videopages.h"

#include "client/service/pagename.h"
#include "client/service/queryencoding.h"

namespace client::service {

namespace {

QString attributeText(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    // Each character is handled once, so an "&" that a reference produces is never escaped again:
    // a"b& becomes a&quot;b&amp;.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&': escaped += QStringLiteral("&amp;"); break;
        case u'<': escaped += QStringLiteral("&lt;"); break;
        case u'>': escaped += QStringLiteral("&gt;"); break;
        case u'"': escaped += QStringLiteral("&quot;"); break;
        default: escaped += c;
        }
    }
    return escaped;
}

} // namespace

QString videoPageAddress(const ServiceUrls &urls, const QString &siteBase, const QString &title,
                         const QString &videoId)
{
    // An empty base is what siteBaseFromPage returns when the start-up page has fewer than two
    // lines.
    if (siteBase.isEmpty())
        return urls.watch(videoId);
    return siteBase + u'/' + escapeUrlValue(MakePageName(title)) + QStringLiteral(".htm?dene=dene&engine=youtube&vid=")
        + escapeUrlValue(videoId);
}

QString embedCode(const ServiceUrls &urls, const QString &videoId)
{
    // The player address is escaped once and then written into both the param and the embed
    // attribute.
    const QString player = attributeText(urls.player(videoId));
    return QStringLiteral("<object width=\"425\" height=\"350\"><param name=\"movie\" value=\"") + player
        + QStringLiteral("\"></param><param name=\"wmode\" value=\"transparent\"></param><embed src=\"") + player
        + QStringLiteral("\" type=\"application/x-shockwave-flash\" wmode=\"transparent\" width=\"425\" "
                         "height=\"350\"></embed></object>");
}

} // namespace client::service
