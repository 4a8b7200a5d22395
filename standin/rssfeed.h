#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace standin {

class Catalogue;

// The RSS 2.0 document of one of the eleven global feeds, by its name; nothing for any other name. Each item's
// description starts with an <img src="..."> of the video's thumbnail and its link carries "v=" and the id.
// A feed of more than three videos carries, between its third and fourth video, an item that is no video: it
// has neither a link nor a picture.
std::optional<QByteArray> rssFeed(const Catalogue &catalogue, const QString &name, const QString &serviceHost);

} // namespace standin
