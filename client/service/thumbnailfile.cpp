#include "client/service/thumbnailfile.h"

QString thumbnailFileName(const QString &appPath, const QString &number)
{
    return appPath + QStringLiteral("Temp/") + number + QStringLiteral(".jpg");
}
