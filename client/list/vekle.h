#pragma once

#include "client/service/video.h"

#include <QtGlobal>

#include <optional>

namespace platform {
class ListView;
}

// Adds one item for the video at the end of the list, its texts in the caption slots; a video without
// an id adds nothing. rowTie, when given, ties the item to the database row it was listed from before
// the list repaints. An upload time that is no 32-bit decimal fails with platform::Failure after the
// update has ended, leaving the item as far as it was filled.
void Vekle(platform::ListView &lv, const Video &video, std::optional<quint64> rowTie = std::nullopt);
