#include "client/list/resultlist.h"

#include "platform/ui/listview/listview.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace client::list {

namespace {

// The one small picture every item shows beside its caption: a film frame.
QPixmap filmFrame()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x40, 0x40, 0x48));
    p.drawRoundedRect(QRectF(0.5, 2.5, 15, 11), 2, 2);
    p.setBrush(Qt::white);
    for (int x = 2; x < 15; x += 3) {
        p.drawRect(QRectF(x, 3.5, 1.5, 1.5));
        p.drawRect(QRectF(x, 11, 1.5, 1.5));
    }
    QPainterPath play;
    play.moveTo(6.5, 5.5);
    play.lineTo(11, 8);
    play.lineTo(6.5, 10.5);
    play.closeSubpath();
    p.setBrush(QColor(0xff, 0xd0, 0x40));
    p.drawPath(play);
    return pixmap;
}

} // namespace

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
    lv.setSmallImages({filmFrame()});

    QFont font = lv.font();
    font.setFamilies({QStringLiteral("MS Shell Dlg 2"), font.family()});
    font.setPixelSize(11);
    lv.setFont(font);

    lv.setView(platform::ui::listview::ListStyle::Thumbnail);
}

} // namespace client::list
