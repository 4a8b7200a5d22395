/*
 * Builds each button glyph either from the application style's standard icons or by painting a
 * 16-pixel pixmap. Several glyphs share a picture: Search and TagSearch both get the magnifier,
 * and Favorites and AddFavorite the same gold heart, while Donate gets a red one.
 */
#include "platform/ui/glyphs.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>

namespace platform::ui {

namespace {

QIcon standard(QStyle::StandardPixmap pixmap)
{
    // Taken from the application's style at each call, so it follows whichever style is in use
    // then.
    return QApplication::style()->standardIcon(pixmap);
}

// A magnifying glass, drawn: the style has none.
QIcon magnifier()
{
    QPixmap pixmap(16, 16);
    // Filled transparent first, since a new QPixmap's contents are undefined.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 70, 130), 2));
    // The lens is an 8-pixel circle in the upper left, drawn with a 2-pixel pen.
    painter.drawEllipse(QRectF(2, 2, 8, 8));
    painter.setPen(QPen(QColor(40, 40, 40), 3, Qt::SolidLine, Qt::RoundCap));
    // The handle runs from the lens's lower right towards the corner; round caps soften the ends
    // of its 3-pixel stroke.
    painter.drawLine(QPointF(10, 10), QPointF(14, 14));
    return QIcon(pixmap);
}

// A heart, drawn.
QIcon heart(const QColor &colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The path starts at the bottom tip, climbs the left lobe to the top notch at (8, 5), and
    // comes down the right lobe, which mirrors the left about x = 8.
    path.moveTo(8, 14);
    path.cubicTo(1, 9, 0, 4, 4, 2.5);
    path.cubicTo(6, 2, 7.5, 3, 8, 5);
    path.cubicTo(8.5, 3, 10, 2, 12, 2.5);
    path.cubicTo(16, 4, 15, 9, 8, 14);
    painter.fillPath(path, colour);
    // The outline is the fill colour darkened, so each heart keeps its hue and still shows an
    // edge.
    painter.setPen(QPen(colour.darker(150), 1));
    painter.drawPath(path);
    return QIcon(pixmap);
}

} // namespace

QIcon glyph(Glyph which)
{
    // Each enumerator has its own case.
    switch (which) {
    case Glyph::Search:
    case Glyph::TagSearch:
        return magnifier();
    case Glyph::Stop:
        return standard(QStyle::SP_BrowserStop);
    case Glyph::Settings:
        return standard(QStyle::SP_FileDialogDetailedView);
    case Glyph::StayOnTop:
        return standard(QStyle::SP_TitleBarShadeButton);
    case Glyph::Info:
        return standard(QStyle::SP_MessageBoxInformation);
    case Glyph::Donate:
        return heart(QColor(200, 40, 60));
    case Glyph::Favorites:
    case Glyph::AddFavorite:
        return heart(QColor(230, 170, 20));
    case Glyph::OpenFile:
        return standard(QStyle::SP_DialogOpenButton);
    case Glyph::History:
        return standard(QStyle::SP_BrowserReload);
    case Glyph::UserProfile:
    case Glyph::AuthorInfo:
        return standard(QStyle::SP_FileDialogInfoView);
    case Glyph::AuthorVideos:
        return standard(QStyle::SP_MediaPlay);
    case Glyph::Related:
        return standard(QStyle::SP_FileDialogListView);
    case Glyph::Copy:
        return standard(QStyle::SP_FileLinkIcon);
    case Glyph::Download:
        return standard(QStyle::SP_ArrowDown);
    case Glyph::Comments:
        return standard(QStyle::SP_FileDialogContentsView);
    }
    // Reached only by a value outside the enumeration; the null icon it returns makes GlyphButton
    // draw no glyph.
    return {};
}

} // namespace platform::ui
