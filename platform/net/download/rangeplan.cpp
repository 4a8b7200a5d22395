/*
 * Splits a body's byte count into adjoining ranges, one per part, with inner boundaries rounded
 * down to an alignment.
 */
#include "platform/net/download/rangeplan.h"

#include <algorithm>

namespace platform::net::download {

QList<ByteRange> planRanges(qint64 total, int parts, qint64 minPart, qint64 alignment)
{
    total = std::max<qint64>(0, total);
    alignment = std::max<qint64>(1, alignment);
    const qint64 fit = minPart > 0 ? total / minPart : total;
    const int count = int(std::clamp<qint64>(fit, 1, std::max(1, parts)));
    QList<ByteRange> ranges;
    qint64 from = 0;
    for (int i = 1; i <= count; ++i) {
        qint64 to = total;
        if (i < count)
            to = std::max(from, total / count * i / alignment * alignment);
        if (to > from || i == count)
            ranges.append({from, to});
        from = to;
    }
    return ranges;
}

} // namespace platform::net::download
