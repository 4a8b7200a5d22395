#pragma once

#include "platform/net/download/status.h"

#include <QColor>

namespace platform::ui::download {

// The two bars of a download progress bar: the item being fetched above, the whole transfer below.
enum class BarPart { Item, Total };

// The colour scheme of the download progress bar.
inline const QColor barBackground{115, 156, 214};
inline const QColor barFrame{0, 0, 255};

// A failed transfer is red and one with errors yellow in both bars; otherwise the item is blue and the total
// green.
QColor barColour(BarPart part, net::download::Status status);

} // namespace platform::ui::download
