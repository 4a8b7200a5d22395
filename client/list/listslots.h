#pragma once

namespace client::list {

// The caption slots of a result-list item; slot i shows under header column i in the report style.
enum ListSlot : int {
    SlotTitle = 0,
    SlotViews = 1,
    SlotRating = 2,
    SlotRateCount = 3,
    SlotLength = 4,
    SlotDate = 5,
    SlotAuthor = 6,
    SlotTags = 7,
    SlotCommentCount = 8,
    SlotDescription = 9,
    SlotUrl = 10,
    SlotThumbnail = 11,
    SlotVideoId = 12,
    SlotEmbed = 13,
    SlotNo = 14,
    SlotCount = 15,
};

} // namespace client::list
