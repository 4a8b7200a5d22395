/*
 * Builds every address the client sends to the service, its feeds and its player from the hosts
 * and developer id of the ClientSettings it holds. pagedUrl extends a list request made by rest
 * with the paging keys.
 */
#include "client/service/serviceurls.h"

#include "client/service/queryencoding.h"

namespace client::service {

QString ServiceUrls::rest(const char *methodName, const QList<RestKey> &keys) const
{
    // Only the values are escaped; the method name and each key are written as given, so they must
    // already be valid in a query.
    QString url = QStringLiteral("http://") + m_settings.serviceHost + QStringLiteral("/api2_rest?method=")
        + QLatin1StringView(methodName) + QStringLiteral("&dev_id=") + escapeUrlValue(m_settings.devId);
    for (const auto &[key, value] : keys)
        url += u'&' + key + u'=' + escapeUrlValue(value);
    return url;
}

QString ServiceUrls::rss(const QString &feedName) const
{
    return QStringLiteral("http://") + m_settings.feedHost + QStringLiteral("/rss/global/") + feedName
        + QStringLiteral(".rss");
}

QString ServiceUrls::player(const QString &videoId) const
{
    return QStringLiteral("http://") + m_settings.serviceHost + QStringLiteral("/v/")
        + percentEscaped(videoId, QLatin1StringView("/?#"));
}

QString ServiceUrls::videoFile(const QString &videoId, const QString &downloadValue) const
{
    return QStringLiteral("http://") + m_settings.serviceHost + QStringLiteral("/get_video?video_id=")
        + escapeUrlValue(videoId) + QStringLiteral("&t=") + downloadValue;
}

QString ServiceUrls::watch(const QString &videoId) const
{
    return QStringLiteral("http://") + m_settings.serviceHost + QStringLiteral("/watch?v=") + escapeUrlValue(videoId);
}

QString pagedUrl(const QString &requestUrl, int page)
{
    // Example: page 3 appends "&page=3&per_page=50"; the page number is not checked against
    // maxPages here.
    return requestUrl + QStringLiteral("&page=") + QString::number(page) + QStringLiteral("&per_page=")
        + QString::number(videosPerPage);
}

} // namespace client::service
