/*
 * Cuts the download value from a redirect address and splits a chosen save path into its folder
 * and file.
 */
#include "client/service/flvdownload.h"

namespace client::service {

std::optional<QString> downloadValue(const QString &playerLocation)
{
    static const QString key = QStringLiteral("&t=");
    const qsizetype at = playerLocation.indexOf(key);
    if (at < 0)
        return std::nullopt;
    return playerLocation.mid(at + key.size());
}

FlvTarget flvTarget(const QString &chosenPath)
{
    FlvTarget target;
    // lastIndexOf gives -1 without a "/", so left(0) yields an empty folder.
    target.localFolder = chosenPath.left(chosenPath.lastIndexOf(QLatin1Char('/')) + 1);
    target.localFile = chosenPath;
    if (!chosenPath.contains(QLatin1Char('.')))
        target.localFile += QStringLiteral(".flv");
    return target;
}

} // namespace client::service
