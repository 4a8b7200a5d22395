#pragma once

#include <QString>

namespace platform::fs {

// Removes every entry of the folder that is not itself a folder: files, hidden ones included, FIFOs, sockets,
// device files and links. A link is removed itself, never what it points at, whether that is a file, a
// folder or nothing. Sub-folders and all they hold stay: the walk never enters one. A removal that fails is
// passed over and the walk goes on. The folder itself is never removed, and a missing one is not created.
// Returns how many entries were removed.
int removeNonFolderEntries(const QString &folder);

} // namespace platform::fs
