#pragma once

#include <QByteArray>
#include <QString>

namespace testsupport {

// The whole content of a file; "<missing>" when it cannot be read, so that a missing file never compares
// equal to an empty one.
QByteArray readFile(const QString &path);

// Writes bytes as the whole content of a file (created or truncated); false when that failed.
[[nodiscard]] bool writeFile(const QString &path, const QByteArray &bytes);

} // namespace testsupport
