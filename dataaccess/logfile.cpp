/*
 * Builds a log's folder from ExeKlasoru and renames the log file out of the way after a failed
 * write.
 */
#include "dataaccess/logfile.h"

#include "dataaccess/ortak.h"
#include "platform/text/clock.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/nativepath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

LogFile LogFile::under(const QString &subFolder, const QString &fileName)
{
    // The closing backslash is added before nativePath, so the folder ends with a separator and
    // path() appends the name directly.
    return {platform::text::nativePath(Ortak::ExeKlasoru + subFolder + u'\\'), fileName};
}

void LogFile::createFolder() const
{
    QDir().mkpath(folder);
}

void LogFile::moveAside() const noexcept
{
    try {
        const QString prefix = platform::text::formatDateTime(QStringLiteral("yyyy_mm_dd_"), platform::text::now());
        const QString target = folder + prefix + fileName;
        // QFile::rename refuses an existing target; the explicit test keeps a folder of that name safe too.
        if (!QFileInfo::exists(target))
            QFile::rename(path(), target);
    } catch (...) {
    }
}
