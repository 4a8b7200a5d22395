/*
 * Configures the main window's result list: fifteen columns whose order matches the ListSlot
 * numbering, so column i heads slot i, a thumbnail cell size, the film frame as the only small
 * image, an 11-pixel font, and finally the thumbnail style.
 */
#include "client/list/resultlist.h"

#include "client/pictures/filmframe.h"
#include "platform/ui/listview/listview.h"

namespace client::list {

void configureResultList(platform::ui::listview::ListView &lv)
{
    lv.setColumns({
        {QStringLiteral("Title"), 150},
        {QStringLiteral("Views"), 50},
        {QStringLiteral("Rating"), 50},
        {QStringLiteral("Rate Count"), 60},
        {QStringLiteral("Lenght"), 50},
        {QStringLiteral("Date"), 100},
        {QStringLiteral("Author"), 50},
        {QStringLiteral("Tags"), 100},
        {QStringLiteral("Comment Count"), 50},
        {QStringLiteral("Description"), 200},
        {QStringLiteral("Url"), 50},
        {QStringLiteral("Thumbnail"), 50},
        {QStringLiteral("Video ID"), 50},
        {QStringLiteral("Embed"), 50},
        {QStringLiteral("No."), 50},
    });
    lv.setThumbnailCellSize(QSize(115, 130));
    // The film frame becomes image 0, which Vekle gives every item it adds.
    lv.setSmallImages({client::pictures::filmFrame()});

    QFont font = lv.font();
    // Qt tries the families in order, so the list keeps its own family when the first one is not
    // installed.
    font.setFamilies({QStringLiteral("MS Shell Dlg 2"), font.family()});
    font.setPixelSize(11);
    lv.setFont(font);

    lv.setView(platform::ui::listview::ListStyle::Thumbnail);
}

} // namespace client::list
