#pragma once

#include <QString>

namespace client::service {

// The most a thumbnail file may hold, downloaded or stored in a favorite or a history row. The service's
// thumbnails are small JPEG pictures of a few kilobytes (130 by 97), drawn 100 by 90; 2 MiB is hundreds of times
// that and still holds a photograph of 1920 by 1080 at a high JPEG quality, while a list of 1,000 items can
// take no more than 2 GiB of the disk with its pictures, and a stored row no more than that of the database.
inline constexpr qint64 maxThumbnailBytes = 2 * 1024 * 1024;

// The thumbnail file of the video with the given running number, beside the program.
QString thumbnailFileName(const QString &appPath, const QString &number);

} // namespace client::service
