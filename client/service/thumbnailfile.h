#pragma once

#include <QString>

namespace client::service {

// The thumbnail file of the video with the given running number, beside the program.
QString thumbnailFileName(const QString &appPath, const QString &number);

} // namespace client::service
