#pragma once

#include <QByteArray>
#include <QString>

namespace client::service {

// The number of the JPEG error that a file without a JPEG header reports.
inline constexpr int NotAJpegError = 53;

// The bytes of a thumbnail file as a favorite or a history row stores them: unchanged, after a look at the
// JPEG header. An empty file gives empty bytes. Fails (platform::core::Failure) for a file that cannot be opened
// with "Cannot open file "NAME". REASON", for one larger than maxThumbnailBytes with "The thumbnail file "NAME"
// is larger than 2 MiB" (before it is read), for one that cannot be read whole with "Cannot read file "NAME".
// REASON", and for one that holds no JPEG with "JPEG error #53".
QByteArray readStoredPicture(const QString &fileName);

} // namespace client::service
