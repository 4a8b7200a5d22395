#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

namespace platform::net::download {

// The value of a Content-Range header: "bytes FIRST-LAST/TOTAL", TOTAL possibly "*", or "bytes */TOTAL" for an
// unsatisfiable range (first and last then -1).
struct ContentRange
{
    qint64 first = -1;
    qint64 last = -1;
    qint64 total = -1; // -1: not told
};

// Nothing for a value that is not one of the forms above, or whose numbers disagree (last before first, last
// at or past a known total).
std::optional<ContentRange> parseContentRange(const QByteArray &value);

} // namespace platform::net::download
