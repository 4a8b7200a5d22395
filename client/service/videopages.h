#pragma once

#include "client/service/serviceurls.h"

#include <QString>

namespace client::service {

// The page a video's double-click opens. With a page base from the start-up page: that base, "/", the page
// name of the title, ".htm?dene=dene&engine=youtube&vid=" and the id; without one, the service's watch page.
// The page name and the id go in as they are, but for the escapes of every outside value (escapeUrlValue), so
// that a "#" in a title or an "&" in an id neither cuts the address nor adds a key.
QString videoPageAddress(const ServiceUrls &urls, const QString &siteBase, const QString &title,
                         const QString &videoId);

// The HTML of one line that embeds the video's player (the service's player path) in a web page. The player's
// address goes into two attributes with & < > " written as character references, so that an id cannot end an
// attribute and add markup to the page the code is pasted into; a real id has none of them and is unchanged.
QString embedCode(const ServiceUrls &urls, const QString &videoId);

} // namespace client::service
