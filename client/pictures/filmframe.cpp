/*
 * Paints the 16-pixel film frame on a transparent background: a dark rounded body, white sprocket
 * holes along its top and bottom edges, and a yellow play triangle in the middle.
 */
#include "client/pictures/filmframe.h"

#include <QPainter>
#include <QPainterPath>

namespace client::pictures {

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
    // x takes the values 2, 5, 8, 11 and 14, giving five holes in each row.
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

} // namespace client::pictures
