#pragma once

#include "client/service/settings.h"

#include <QList>
#include <QString>

#include <utility>

namespace client::service {

// The service's REST methods.
namespace method {
inline constexpr char listByTag[] = "youtube.videos.list_by_tag";
inline constexpr char listByCategoryAndTag[] = "youtube.videos.list_by_category_and_tag";
inline constexpr char listByRelated[] = "youtube.videos.list_by_related";
inline constexpr char listByUser[] = "youtube.videos.list_by_user";
inline constexpr char listPopular[] = "youtube.videos.list_popular";
inline constexpr char listFeatured[] = "youtube.videos.list_featured";
inline constexpr char listFavoriteVideos[] = "youtube.users.list_favorite_videos";
inline constexpr char getDetails[] = "youtube.videos.get_details";
inline constexpr char getProfile[] = "youtube.users.get_profile";
inline constexpr char listFriends[] = "youtube.users.list_friends";
} // namespace method

// One key of a REST call and its value, as the caller built it (encoded or raw).
using RestKey = std::pair<QString, QString>;

// The service's URL forms on the hosts of the settings. Every value of a key goes through escapeUrlValue, except
// the video file's download value (below).
class ServiceUrls
{
public:
    explicit ServiceUrls(ClientSettings settings) : m_settings(std::move(settings)) {}

    // "http://" host "/api2_rest?method=" method "&dev_id=" id, then "&" key "=" value for each key in order.
    QString rest(const char *methodName, const QList<RestKey> &keys = {}) const;
    // "http://" feed host "/rss/global/" name ".rss".
    QString rss(const QString &feedName) const;
    // The player path, the video file and the watch page of a video on the service's host. In the player path a
    // "/", "?" or "#" of the id is escaped, so that an id from an answer names one video and nothing else.
    // The download value is the tail of the service's own redirect address and goes in whole, whatever keys it
    // carries. A "#" in it can only be that address's fragment mark, which is left as it is: the fragment stays
    // a fragment and is never sent, as before, whereas escaping it would hand the fragment to the service as
    // part of the value.
    QString player(const QString &videoId) const;
    QString videoFile(const QString &videoId, const QString &downloadValue) const;
    QString watch(const QString &videoId) const;

private:
    ClientSettings m_settings;
};

// The URL of one page of a paged list request: the request URL with "&page=" N "&per_page=50".
QString pagedUrl(const QString &requestUrl, int page);
inline constexpr int videosPerPage = 50;
inline constexpr int maxPages = 20;

} // namespace client::service
