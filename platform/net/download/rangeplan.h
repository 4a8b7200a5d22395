#pragma once

#include <QList>
#include <QtGlobal>

namespace platform::net::download {

// Bytes [from, to) of a body.
struct ByteRange
{
    qint64 from = 0;
    qint64 to = 0;
    friend bool operator==(const ByteRange &, const ByteRange &) = default;
};

// Splits a body of total bytes into at most parts ranges of about equal size, in order, adjoining and covering
// it; no more ranges than leave each at least minPart bytes before the inner boundaries are moved down to
// multiples of alignment (so that each part's writes start on a page). A body too small to split, or parts
// below 2, gives one range; an empty body gives one empty range.
QList<ByteRange> planRanges(qint64 total, int parts, qint64 minPart, qint64 alignment);

} // namespace platform::net::download
