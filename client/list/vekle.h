#pragma once

#include "client/service/video.h"

#include <QtGlobal>

#include <optional>

namespace platform::ui::listview {
class ListView;
}

namespace client::list {

// Adds one item for the video at the end of the list, its texts in the caption slots; a video without
// an id adds nothing. rowTie, when given, ties the item to the database row it was listed from before
// the list repaints. An upload time that is no 32-bit decimal fails with platform::core::Failure after the
// update has ended, leaving the item as far as it was filled.
void Vekle(platform::ui::listview::ListView &lv, const service::Video &video, std::optional<quint64> rowTie = std::nullopt);

} // namespace client::list
