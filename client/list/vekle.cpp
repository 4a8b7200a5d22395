#include "client/list/vekle.h"

#include "client/list/listslots.h"
#include "client/service/unixtime.h"
#include "platform/text/conversions.h"
#include "platform/text/datetimeformat.h"
#include "platform/ui/listview/listview.h"

namespace {

using VideoField = QString Video::*;

struct SlotSource
{
    int slot;
    VideoField field;
};

// The order in which the slots are filled: the upload date comes between the two groups, so a bad upload
// time leaves the first group filled and the second empty.
constexpr SlotSource kBeforeDate[] = {
    {SlotTitle, &Video::title},
    {SlotViews, &Video::view_count},
    {SlotRating, &Video::rating_avg},
    {SlotRateCount, &Video::rating_count},
    {SlotLength, &Video::length_seconds},
    {SlotAuthor, &Video::author},
    {SlotVideoId, &Video::id},
    {SlotDescription, &Video::description},
};
constexpr SlotSource kAfterDate[] = {
    {SlotCommentCount, &Video::comment_count},
    {SlotTags, &Video::tags},
    {SlotUrl, &Video::url},
    {SlotThumbnail, &Video::thumbnail_url},
    {SlotEmbed, &Video::embed_status},
    {SlotNo, &Video::No},
};

void fillItem(platform::ListView &lv, int item, const Video &v)
{
    for (const SlotSource &source : kBeforeDate)
        lv.setSlot(item, source.slot, v.*source.field);
    if (!v.upload_time.isEmpty()) {
        const QDateTime uploaded = UnixToDateTime(platform::text::strToInt(v.upload_time));
        lv.setSlot(item, SlotDate, platform::text::formatShortDate(uploaded.date()));
    }
    for (const SlotSource &source : kAfterDate)
        lv.setSlot(item, source.slot, v.*source.field);
    lv.setImageIndex(item, 0);
}

} // namespace

void Vekle(platform::ListView &lv, const Video &video, std::optional<quint64> rowTie)
{
    if (video.id.isEmpty())
        return;
    lv.beginUpdate();
    try {
        const int item = lv.add();
        if (rowTie)
            lv.setRowTie(item, *rowTie);
        fillItem(lv, item, video);
    } catch (...) {
        lv.endUpdate();
        throw;
    }
    lv.endUpdate();
}
