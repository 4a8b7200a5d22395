#pragma once

#include <QString>
#include <QtGlobal>

namespace platform::ui::player {

// Elapsed and total time as a player shows them, "elapsed / total", in whole seconds counted down from the
// milliseconds: "0:07 / 3:25", with hours in both once either reaches one: "0:00:07 / 1:02:05". A time below
// zero (not known yet) shows as 0.
QString elapsedOfTotal(qint64 elapsedMs, qint64 totalMs);

} // namespace platform::ui::player
