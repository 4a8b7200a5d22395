#pragma once

#include <QByteArray>
#include <QString>

namespace client::service {

// The number of the JPEG error that a file without a JPEG header reports.
inline constexpr int NotAJpegError = 53;

// The bytes of a thumbnail file as a favorite or a history row stores them: unchanged, after a look at the
// JPEG header. An empty file gives empty bytes. A file that cannot be opened fails with
// "Cannot open file "NAME". REASON", one that holds no JPEG with "JPEG error #53" (platform::core::Failure).
QByteArray readStoredPicture(const QString &fileName);

} // namespace client::service
