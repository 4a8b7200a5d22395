#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace fuzzing {

// The input as bytes, without copying (valid while the call lasts).
inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

// The input read as UTF-8, as the program reads outside text (ill-formed sequences become U+FFFD).
inline QString text(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

// Splits the input at its first NUL byte into two texts (the second empty when there is none), for targets
// that take two values.
std::pair<QString, QString> twoTexts(const uint8_t *data, size_t size);

// A Qt application object for the targets whose code processes messages or needs one; made once.
void ensureApplication();

} // namespace fuzzing
