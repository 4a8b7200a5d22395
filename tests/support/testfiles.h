#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace testsupport {

// The whole content of a file; "<missing>" when it cannot be read, so that a missing file never compares
// equal to an empty one.
QByteArray readFile(const QString &path);

// Writes bytes as the whole content of a file (created or truncated); false when that failed.
[[nodiscard]] bool writeFile(const QString &path, const QByteArray &bytes);

// Every name in a folder as the system lists it (sorted, without "." and ".."), whatever Qt would make of the
// entry; {"<missing>"} for no folder.
QStringList folderEntries(const QString &folder);

// A symbolic link at `link` naming `target`, and a FIFO at `path`; false when the system refused.
[[nodiscard]] bool makeLink(const QString &target, const QString &link);
[[nodiscard]] bool makeFifo(const QString &path);

} // namespace testsupport
