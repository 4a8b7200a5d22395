/*
 * Maps each Glyph to a painting function and wraps that function as a drawn icon. Each function
 * paints in 16 by 16 units, which drawnIcon scales to the size asked for. Some glyphs share a
 * drawing: Search and TagSearch, Favorites and AddFavorite, and UserProfile and AuthorInfo. A
 * value with no case in the switch gives a null icon.
 */
#include "client/pictures/glyphs.h"

#include "client/pictures/drawnicon.h"

#include <QPainter>
#include <QPainterPath>

namespace client::pictures {

namespace {

// Every drawing fills a box of 16 by 16 units.

constexpr QColor Ink(40, 40, 40);
// Blue is used by the title bar, the info disc, the history arrow, the list bullets and the
// download arrow.
constexpr QColor Blue(40, 90, 170);

void magnifier(QPainter &p)
{
    // The 2-unit pen is centred on the ellipse edge, so the ring spans units 1 to 11.
    p.setPen(QPen(QColor(40, 70, 130), 2));
    p.setBrush(QColor(210, 230, 250));
    p.drawEllipse(QRectF(2, 2, 8, 8));
    // The round cap extends the handle half its width past both ends.
    p.setPen(QPen(Ink, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 10), QPointF(14, 14));
}

// The path starts at the bottom point (8, 14), goes up the left lobe to the notch at (8, 5), then
// down the right lobe. Every control point mirrors its partner about x = 8. It is filled first,
// then outlined in a darker shade of the same colour.
void heart(QPainter &p, const QColor &colour)
{
    QPainterPath path;
    path.moveTo(8, 14);
    path.cubicTo(1, 9, 0, 4, 4, 2.5);
    path.cubicTo(6, 2, 7.5, 3, 8, 5);
    path.cubicTo(8.5, 3, 10, 2, 12, 2.5);
    path.cubicTo(16, 4, 15, 9, 8, 14);
    p.fillPath(path, colour);
    p.setPen(QPen(colour.darker(150), 1));
    p.drawPath(path);
}

void redHeart(QPainter &p)
{
    heart(p, QColor(200, 40, 60));
}

void goldHeart(QPainter &p)
{
    heart(p, QColor(230, 170, 20));
}

// A red octagon with a white cross.
void stop(QPainter &p)
{
    // The eight points give straight sides 6 units long, joined by diagonal cuts that each span 4
    // units across and 4 down.
    QPolygonF octagon;
    for (const QPointF &point : {QPointF(5, 1), QPointF(11, 1), QPointF(15, 5), QPointF(15, 11), QPointF(11, 15),
                                 QPointF(5, 15), QPointF(1, 11), QPointF(1, 5)})
        octagon << point;
    p.setPen(QPen(QColor(140, 20, 20), 1));
    p.setBrush(QColor(210, 40, 40));
    p.drawPolygon(octagon);
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    // Both strokes are centred on (8, 8).
    p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
    p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
}

// A cog wheel.
void cog(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 100, 115));
    // save and restore undo the translate and the rotations, so the body and the hole are drawn in
    // plain units.
    p.save();
    p.translate(8, 8);
    // Eight teeth, 45 degrees apart, make a full turn. Each tooth runs 3.5 to 7.5 units from the
    // centre, so it stands 2 units past the body's 5.5-unit radius.
    for (int tooth = 0; tooth < 8; ++tooth) {
        p.drawRect(QRectF(-1.5, -7.5, 3, 4));
        p.rotate(45);
    }
    p.restore();
    p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    // The hole is painted white, not cut out, so it stays white on any background.
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(5.5, 5.5, 5, 5));
}

// A window with an arrow that rises out of it.
void stayOnTop(QPainter &p)
{
    p.setPen(QPen(Ink, 1));
    p.setBrush(QColor(235, 235, 235));
    p.drawRect(QRectF(1.5, 6.5, 13, 8));
    // fillRect ignores the pen, so the title strip sits just inside the outline.
    p.fillRect(QRectF(2, 7, 12, 2), Blue);
    // The arrow is drawn after the window, so its shaft lies over the window down to y 11.
    QPainterPath arrow;
    arrow.moveTo(8, 0.5);
    arrow.lineTo(12.5, 5);
    arrow.lineTo(9.5, 5);
    arrow.lineTo(9.5, 11);
    arrow.lineTo(6.5, 11);
    arrow.lineTo(6.5, 5);
    arrow.lineTo(3.5, 5);
    arrow.closeSubpath();
    p.setPen(QPen(QColor(20, 100, 30), 1));
    p.setBrush(QColor(60, 170, 70));
    p.drawPath(arrow);
}

// A blue disc with a white "i", drawn rather than set in a font.
void info(QPainter &p)
{
    p.setPen(QPen(Blue.darker(130), 1));
    p.setBrush(Blue);
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The dot is centred at (8, 4.25), and the stem spans 6.9 to 9.1, also centred on x 8.
    p.drawEllipse(QRectF(6.75, 3, 2.5, 2.5));
    p.drawRoundedRect(QRectF(6.9, 6.5, 2.2, 6.5), 0.8, 0.8);
}

// An open folder.
void folder(QPainter &p)
{
    p.setPen(QPen(QColor(150, 110, 20), 1));
    p.setBrush(QColor(240, 200, 90));
    QPainterPath back;
    back.moveTo(1.5, 13.5);
    back.lineTo(1.5, 3.5);
    back.lineTo(6, 3.5);
    back.lineTo(7.5, 5);
    back.lineTo(13.5, 5);
    back.lineTo(13.5, 13.5);
    back.closeSubpath();
    p.drawPath(back);
    QPainterPath front;
    front.moveTo(1.5, 13.5);
    front.lineTo(4, 7.5);
    front.lineTo(15.5, 7.5);
    front.lineTo(13.5, 13.5);
    front.closeSubpath();
    p.setBrush(QColor(250, 220, 120));
    p.drawPath(front);
}

// A clock face with an arrow going round it.
void history(QPainter &p)
{
    p.setPen(QPen(Blue, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree, counted anticlockwise from three o'clock. The arc
    // starts at 100 degrees and sweeps 300, leaving a gap at the upper right.
    p.drawArc(QRectF(2, 2, 12, 12), 100 * 16, 300 * 16);
    QPainterPath head;
    head.moveTo(0.8, 1.5);
    head.lineTo(6.2, 1.2);
    head.lineTo(3.2, 5.8);
    head.closeSubpath();
    // fillPath ignores the pen, so the head has no outline.
    p.fillPath(head, Blue);
    p.setPen(QPen(Ink, 1.4, Qt::SolidLine, Qt::RoundCap));
    // The first hand points to twelve, the second toward the lower right.
    p.drawLine(QPointF(8, 8), QPointF(8, 4.5));
    p.drawLine(QPointF(8, 8), QPointF(10.5, 9.5));
}

// A head and shoulders.
void person(QPainter &p)
{
    p.setPen(QPen(QColor(50, 70, 110), 1));
    p.setBrush(QColor(110, 140, 190));
    p.drawEllipse(QRectF(4.5, 1, 7, 7));
    QPainterPath shoulders;
    shoulders.moveTo(1, 15.5);
    // Both control points lie at y 9, giving a rounded top. closeSubpath then closes the shape
    // along the bottom at y 15.5.
    shoulders.cubicTo(1, 9, 15, 9, 15, 15.5);
    shoulders.closeSubpath();
    p.drawPath(shoulders);
}

// A play sign.
void play(QPainter &p)
{
    QPainterPath triangle;
    triangle.moveTo(3.5, 2);
    triangle.lineTo(14, 8);
    triangle.lineTo(3.5, 14);
    triangle.closeSubpath();
    p.setPen(QPen(QColor(20, 100, 30), 1));
    p.setBrush(QColor(60, 170, 70));
    p.drawPath(triangle);
}

// Three lines of a list, each after a bullet.
void list(QPainter &p)
{
    p.setPen(Qt::NoPen);
    // Each line is 1.5 units tall at y + 0.75, so it is centred on its 3-unit bullet.
    for (const qreal y : {2.5, 7.0, 11.5}) {
        p.setBrush(Blue);
        p.drawRect(QRectF(1, y, 3, 3));
        p.setBrush(Ink);
        p.drawRect(QRectF(6, y + 0.75, 9, 1.5));
    }
}

// Two sheets, one over the other.
void copy(QPainter &p)
{
    p.setPen(QPen(Ink, 1));
    p.setBrush(QColor(225, 225, 225));
    p.drawRect(QRectF(1.5, 1.5, 8, 10));
    p.setBrush(Qt::white);
    // The front sheet is offset by 5 and 3 and drawn second, so it covers part of the back sheet.
    // Its text lines are drawn on it afterwards.
    p.drawRect(QRectF(6.5, 4.5, 8, 10));
    p.setPen(QPen(QColor(150, 150, 150), 1));
    for (const qreal y : {7.5, 9.5, 11.5})
        p.drawLine(QPointF(8.5, y), QPointF(12.5, y));
}

// An arrow down onto a tray.
void download(QPainter &p)
{
    QPainterPath arrow;
    // The shaft spans x 6 to 10 down to y 6, where the head widens to 3 to 13 and comes to its tip
    // at (8, 11).
    arrow.moveTo(6, 1);
    arrow.lineTo(10, 1);
    arrow.lineTo(10, 6);
    arrow.lineTo(13, 6);
    arrow.lineTo(8, 11);
    arrow.lineTo(3, 6);
    arrow.lineTo(6, 6);
    arrow.closeSubpath();
    p.setPen(QPen(QColor(20, 60, 130), 1));
    p.setBrush(Blue);
    p.drawPath(arrow);
    p.setPen(QPen(Ink, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // The tray is an open polyline: two sides rising to y 11 and a base at y 14.5.
    p.drawPolyline(QPolygonF({QPointF(1.5, 11), QPointF(1.5, 14.5), QPointF(14.5, 14.5), QPointF(14.5, 11)}));
}

// A speech bubble with lines of text in it.
void bubble(QPainter &p)
{
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0.5, 1.5, 15, 10), 2.5, 2.5);
    QPainterPath tail;
    tail.moveTo(3.5, 10);
    tail.lineTo(3, 15);
    tail.lineTo(8, 10);
    tail.closeSubpath();
    p.setPen(QPen(QColor(150, 120, 30), 1));
    p.setBrush(QColor(255, 235, 150));
    // united merges the tail into the box, so there is a single outline with no seam between them.
    p.drawPath(outline.united(tail));
    p.setPen(QPen(QColor(120, 100, 40), 1));
    p.drawLine(QPointF(3.5, 5), QPointF(12.5, 5));
    p.drawLine(QPointF(3.5, 8), QPointF(10.5, 8));
}

Drawing drawingOf(Glyph which)
{
    switch (which) {
    case Glyph::Search:
    case Glyph::TagSearch:
        return magnifier;
    case Glyph::Stop:
        return stop;
    case Glyph::Settings:
        return cog;
    case Glyph::StayOnTop:
        return stayOnTop;
    case Glyph::Info:
        return info;
    case Glyph::Donate:
        return redHeart;
    case Glyph::Favorites:
    case Glyph::AddFavorite:
        return goldHeart;
    case Glyph::OpenFile:
        return folder;
    case Glyph::History:
        return history;
    case Glyph::UserProfile:
    case Glyph::AuthorInfo:
        return person;
    case Glyph::AuthorVideos:
        return play;
    case Glyph::Related:
        return list;
    case Glyph::Copy:
        return copy;
    case Glyph::Download:
        return download;
    case Glyph::Comments:
        return bubble;
    }
    // Reached only for a value that has no case in the switch.
    return nullptr;
}

} // namespace

QIcon glyph(Glyph which)
{
    const Drawing drawing = drawingOf(which);
    // A null drawing gives an empty QIcon instead of an engine that would call a null function.
    return drawing ? drawnIcon(drawing) : QIcon();
}

} // namespace client::pictures
