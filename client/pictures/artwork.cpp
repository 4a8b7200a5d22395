/*
 * Paints the program's pictures with QPainter at run time. The icon is a rounded red square with a
 * white play triangle, made at four sizes. The details picture is a dark gradient with film-strip
 * holes down both edges and a play sign in a pale disc. The profile picture is a
 * head-and-shoulders figure in a thin frame. drawPlaySign places its triangle by fractions of a
 * box, so every picture shares one shape at any scale.
 */
#include "client/pictures/artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace client::pictures {

namespace {

// The triangle spans 25% to 75% of the box height, with its tip at 74% of the width. For the
// details circle at left 77.5 and 120 wide, the left edge is at x 118.3 and the tip at x 166.3.
void drawPlaySign(QPainter &painter, const QRectF &box, const QColor &colour)
{
    QPainterPath triangle;
    triangle.moveTo(box.left() + box.width() * 0.34, box.top() + box.height() * 0.25);
    triangle.lineTo(box.left() + box.width() * 0.74, box.center().y());
    triangle.lineTo(box.left() + box.width() * 0.34, box.top() + box.height() * 0.75);
    triangle.closeSubpath();
    painter.fillPath(triangle, colour);
}

} // namespace

QIcon programIcon()
{
    QIcon icon;
    // One pixmap per size; QIcon chooses the closest one when it is shown.
    for (const int size : {16, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset puts the 1-pixel pen on pixel centres inside the pixmap; at size 16
        // the box runs 0.5 to 15.5.
        const QRectF box(0.5, 0.5, size - 1.0, size - 1.0);
        QLinearGradient gradient(box.topLeft(), box.bottomLeft());
        gradient.setColorAt(0, QColor(230, 60, 50));
        gradient.setColorAt(1, QColor(160, 20, 20));
        painter.setPen(QPen(QColor(110, 10, 10), 1));
        painter.setBrush(gradient);
        // The corner radius is a fifth of the size, for example 3.2 at size 16.
        painter.drawRoundedRect(box, size / 5.0, size / 5.0);
        drawPlaySign(painter, box, Qt::white);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QPixmap detailsPicture()
{
    QPixmap pixmap(275, 288);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, pixmap.height());
    gradient.setColorAt(0, QColor(60, 70, 90));
    gradient.setColorAt(1, QColor(20, 24, 34));
    // The gradient covers the whole pixmap, so the pixmap needs no fill beforehand.
    painter.fillRect(pixmap.rect(), gradient);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 40));
    // Holes start at y 12 and repeat every 36 pixels up to y 264, giving eight pairs of 14 by 20
    // pixels at x 8 and x 253.
    for (int y = 12; y < pixmap.height(); y += 36) {
        painter.drawRect(8, y, 14, 20);
        painter.drawRect(pixmap.width() - 22, y, 14, 20);
    }
    // The circle is centred: 137.5 - 60 gives left 77.5, and 144 - 60 gives top 84.
    const QRectF circle(pixmap.width() / 2.0 - 60, pixmap.height() / 2.0 - 60, 120, 120);
    painter.setBrush(QColor(255, 255, 255, 60));
    painter.drawEllipse(circle);
    drawPlaySign(painter, circle, QColor(255, 255, 255, 220));
    return pixmap;
}

QPixmap profilePicture()
{
    QPixmap pixmap(80, 80);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(pixmap.rect(), QColor(214, 226, 240));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(90, 110, 140));
    painter.drawEllipse(QRectF(26, 12, 28, 28));
    // Chord angles are in sixteenths of a degree. Zero to 180 degrees fills the upper half of the
    // ellipse, y 44 to 74, as the shoulders.
    painter.drawChord(QRectF(12, 44, 56, 60), 0, 180 * 16);
    painter.setPen(QPen(QColor(90, 110, 140), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(0.5, 0.5, 79, 79));
    return pixmap;
}

} // namespace client::pictures
