/*
 * Formats elapsed and total play time as m:ss, or as h:mm:ss on both sides once either reaches an
 * hour.
 */
#include "platform/ui/player/playtime.h"

#include <algorithm>

namespace platform::ui::player {

namespace {

constexpr qint64 hourMs = 3600 * 1000;

QString clockText(qint64 ms, bool withHours)
{
    // Negative times show as 0:00, and milliseconds are truncated, so 59999 ms shows as 0:59.
    const qint64 seconds = std::max<qint64>(ms, 0) / 1000;
    const QLatin1Char zero('0');
    if (withHours)
        return QStringLiteral("%1:%2:%3").arg(seconds / 3600).arg(seconds / 60 % 60, 2, 10, zero).arg(seconds % 60, 2, 10, zero);
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, zero);
}

} // namespace

QString elapsedOfTotal(qint64 elapsedMs, qint64 totalMs)
{
    // Both sides share one form; for example, 30000 ms of 3600000 ms reads 0:00:30 / 1:00:00.
    const bool withHours = elapsedMs >= hourMs || totalMs >= hourMs;
    return clockText(elapsedMs, withHours) + QStringLiteral(" / ") + clockText(totalMs, withHours);
}

} // namespace platform::ui::player
