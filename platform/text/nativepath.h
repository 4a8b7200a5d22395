#pragma once

#include <QString>

namespace platform::text {

// A Windows-style path turned into a path of this system: every '\' becomes '/', and a drive path
// "X:\a\b\" becomes ROOT + "/X/a/b/", ROOT being KLIPORA_DRIVE_ROOT when set, else the program's folder.
QString nativePath(const QString &path);

} // namespace platform::text
