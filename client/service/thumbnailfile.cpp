/*
 * Names a video's thumbnail file in the Temp folder under appPath, which must end in "/": "P/" and
 * "7" give "P/Temp/7.jpg".
 */
#include "client/service/thumbnailfile.h"

namespace client::service {

QString thumbnailFileName(const QString &appPath, const QString &number)
{
    return appPath + QStringLiteral("Temp/") + number + QStringLiteral(".jpg");
}

} // namespace client::service
