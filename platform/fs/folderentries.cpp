#include "platform/fs/folderentries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace platform::fs {

int removeNonFolderEntries(const QString &folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        return 0;
    // System brings in FIFOs, sockets, device files and links whose target is gone.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    int removed = 0;
    for (const QFileInfo &entry : entries) {
        // isDir() follows a link: a link to a folder is a link, and goes.
        if (entry.isDir() && !entry.isSymLink())
            continue;
        // An unlink, which takes a link itself and refuses a folder put in the entry's place meanwhile.
        if (QFile::remove(entry.filePath()))
            ++removed;
    }
    return removed;
}

} // namespace platform::fs
