/*
 * Reads and writes whole files, lists a folder's names, and makes symbolic links and named pipes
 * for tests, reporting failure as "<missing>" or false rather than as an error.
 */
#include "tests/support/testfiles.h"

#include <QFile>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // The file is truncated first, so no old tail remains, and the call succeeds only if every
    // byte was written and flushed.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

QStringList folderEntries(const QString &folder)
{
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return {QStringLiteral("<missing>")};
    QStringList names;
    while (const dirent *entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name != u"." && name != u"..")
            names << name;
    }
    ::closedir(dir);
    // readdir gives names in no fixed order, so they are sorted for stable comparison, with "."
    // and ".." left out.
    names.sort();
    return names;
}

bool makeLink(const QString &target, const QString &link)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
}

bool makeFifo(const QString &path)
{
    // Fails when anything already exists at the path.
    return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
}

} // namespace testsupport
