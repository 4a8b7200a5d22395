#include "client/list/vekle.h"

#include "client/list/listslots.h"
#include "client/list/unixtime.h"
#include "platform/text/conversions.h"
#include "platform/text/datetimeformat.h"
#include "platform/ui/listview/listview.h"

namespace {

void fillItem(platform::ListView &lv, int item, const Video &v)
{
    lv.setSlot(item, SlotTitle, v.title);
    lv.setSlot(item, SlotViews, v.view_count);
    lv.setSlot(item, SlotRating, v.rating_avg);
    lv.setSlot(item, SlotRateCount, v.rating_count);
    lv.setSlot(item, SlotLength, v.length_seconds);
    lv.setSlot(item, SlotAuthor, v.author);
    lv.setSlot(item, SlotVideoId, v.id);
    lv.setSlot(item, SlotDescription, v.description);
    if (!v.upload_time.isEmpty()) {
        const QDateTime uploaded = UnixToDateTime(platform::text::strToInt(v.upload_time));
        lv.setSlot(item, SlotDate, platform::text::formatShortDate(uploaded.date()));
    }
    lv.setSlot(item, SlotCommentCount, v.comment_count);
    lv.setSlot(item, SlotTags, v.tags);
    lv.setSlot(item, SlotUrl, v.url);
    lv.setSlot(item, SlotThumbnail, v.thumbnail_url);
    lv.setSlot(item, SlotEmbed, v.embed_status);
    lv.setSlot(item, SlotNo, v.No);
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
