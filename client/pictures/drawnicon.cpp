/*
 * Builds icons from a painting function. The engine draws a pixmap the first time a given size,
 * mode and state are asked for, and keeps it in a hash. Normal and Active are drawn directly;
 * Disabled and Selected take the Normal pixmap and let the application style derive them. paint
 * goes through pixmap, so both share the cache, and clone copies only the function, not the cache.
 */
#include "client/pictures/drawnicon.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

namespace client::pictures {

namespace {

constexpr qreal DrawingUnits = 16;

class DrawnIconEngine final : public QIconEngine
{
public:
    explicit DrawnIconEngine(Drawing drawing) : m_drawing(drawing) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect.topLeft(), pixmap(rect.size(), mode, state));
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        // An empty size gives a null pixmap, which is not cached.
        if (size.isEmpty())
            return {};
        // The key puts the width in the upper 32 bits, the height from bit 8, the mode at bits 2
        // and 3 and the state in bit 0. A 32 by 24 request is (32 << 32) | (24 << 8) | mode << 2 |
        // state.
        const quint64 key = (quint64(size.width()) << 32) | (quint64(size.height()) << 8) | (quint64(mode) << 2)
                            | quint64(state);
        const auto kept = m_pixmaps.constFind(key);
        if (kept != m_pixmaps.constEnd())
            return *kept;
        // Only the two modes listed here use the drawing itself; every other mode is styled from
        // the Normal pixmap.
        QPixmap drawn = mode == QIcon::Normal || mode == QIcon::Active ? draw(size) : styled(size, mode, state);
        m_pixmaps.insert(key, drawn);
        return drawn;
    }

    QIconEngine *clone() const override { return new DrawnIconEngine(m_drawing); }
    QString key() const override { return QStringLiteral("client::pictures::DrawnIconEngine"); }

private:
    // The drawing, square and centred in the size asked for.
    QPixmap draw(const QSize &size) const
    {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // A 32 by 24 request gives side 24, a shift of 4 pixels to the right and a scale of 1.5
        // pixels per unit.
        const int side = qMin(size.width(), size.height());
        painter.translate((size.width() - side) / 2.0, (size.height() - side) / 2.0);
        painter.scale(side / DrawingUnits, side / DrawingUnits);
        m_drawing(painter);
        return pixmap;
    }

    QPixmap styled(const QSize &size, QIcon::Mode mode, QIcon::State state)
    {
        // The recursive call caches the Normal pixmap as well, so a later Normal request for the
        // same size finds it.
        const QPixmap normal = pixmap(size, QIcon::Normal, state);
        QStyleOption option;
        option.palette = QApplication::palette();
        return QApplication::style()->generatedIconPixmap(mode, normal, &option);
    }

    Drawing m_drawing;
    QHash<quint64, QPixmap> m_pixmaps; // by size, mode and state
};

} // namespace

QIcon drawnIcon(Drawing drawing)
{
    // The QIcon takes ownership of the engine.
    return QIcon(new DrawnIconEngine(drawing));
}

} // namespace client::pictures
