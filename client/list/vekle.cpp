/*
 * Adds a video to the result list as one item. The item is appended, tied to its database row when
 * one is given, then its caption slots are filled from the video's text fields through two tables
 * of member pointers, with the date formatted between them. Last, the item gets image 0. The whole
 * addition sits inside a list update, which is ended both on success and on a throw.
 */
#include "client/list/vekle.h"

#include "client/list/listslots.h"
#include "client/service/unixtime.h"
#include "platform/text/conversions.h"
#include "platform/text/datetimeformat.h"
#include "platform/ui/listview/listview.h"

namespace client::list {

namespace {

using VideoField = QString service::Video::*;

// Pairs a caption slot with the Video string member whose text it shows.
struct SlotSource
{
    int slot;
    VideoField field;
};

// The order in which the slots are filled: the upload date comes between the two groups, so a bad upload
// time leaves the first group filled and the second empty.
constexpr SlotSource kBeforeDate[] = {
    {SlotTitle, &service::Video::title},
    {SlotViews, &service::Video::view_count},
    {SlotRating, &service::Video::rating_avg},
    {SlotRateCount, &service::Video::rating_count},
    {SlotLength, &service::Video::length_seconds},
    {SlotAuthor, &service::Video::author},
    {SlotVideoId, &service::Video::id},
    {SlotDescription, &service::Video::description},
};
constexpr SlotSource kAfterDate[] = {
    {SlotCommentCount, &service::Video::comment_count},
    {SlotTags, &service::Video::tags},
    {SlotUrl, &service::Video::url},
    {SlotThumbnail, &service::Video::thumbnail_url},
    {SlotEmbed, &service::Video::embed_status},
    {SlotNo, &service::Video::No},
};

void fillItem(platform::ui::listview::ListView &lv, int item, const service::Video &v)
{
    for (const SlotSource &source : kBeforeDate)
        lv.setSlot(item, source.slot, v.*source.field);
    // An empty upload time leaves SlotDate unset and goes on. A non-empty one that is not decimal
    // throws here, so the kAfterDate slots stay empty.
    if (!v.upload_time.isEmpty()) {
        const QDateTime uploaded = service::UnixToDateTime(platform::text::strToInt(v.upload_time));
        lv.setSlot(item, SlotDate, platform::text::formatShortDate(uploaded.date()));
    }
    for (const SlotSource &source : kAfterDate)
        lv.setSlot(item, source.slot, v.*source.field);
    // Image 0 is the film frame that configureResultList installs as the only small image.
    lv.setImageIndex(item, 0);
}

} // namespace

void Vekle(platform::ui::listview::ListView &lv, const service::Video &video, std::optional<quint64> rowTie)
{
    // No item is added and no update is begun for a video without an id.
    if (video.id.isEmpty())
        return;
    lv.beginUpdate();
    try {
        const int item = lv.add();
        // The tie is set before any slot is filled, so even a partly filled item keeps its row.
        if (rowTie)
            lv.setRowTie(item, *rowTie);
        fillItem(lv, item, video);
    } catch (...) {
        lv.endUpdate();
        throw;
    }
    lv.endUpdate();
}

} // namespace client::list
