#pragma once

#include <QString>

#include <optional>

namespace client::service {

// The download value of a video: everything after the first "&t=" of the address that the service's player
// path redirects to, to the end, later keys included. Nothing when the address holds no "&t=": the service
// then gave no value, and a download without one could only fetch its error page.
std::optional<QString> downloadValue(const QString &playerLocation);

// Where the downloader writes a video the user chose to save under a path.
struct FlvTarget
{
    QString localFolder; // the path up to and including its last "/"; empty when it holds none
    QString localFile;   // the path, with ".flv" added when the path, folders included, holds no "."
};
FlvTarget flvTarget(const QString &chosenPath);

} // namespace client::service
