/*
 * Paints a push button that drops its glyph when the glyph and caption do not fit together.
 * glyphShown and paintEvent apply the same fit test to a freshly built style option.
 */
#include "platform/ui/glyphbutton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace platform::ui {

namespace {

// The gap that the styles put between a push button's glyph and its caption.
constexpr int GlyphGap = 4;

} // namespace

GlyphButton::GlyphButton(const QIcon &glyph, const QString &caption, QWidget *parent)
    : QPushButton(glyph, caption, parent)
{
}

bool GlyphButton::glyphFits(const QStyleOptionButton &option) const
{
    // With no icon there is nothing to show.
    if (option.icon.isNull())
        return false;
    // With no caption, the glyph alone is taken to fit.
    if (option.text.isEmpty())
        return true;
    // The style's contents rectangle is what is left inside the frame and margins; the glyph, the
    // gap and the caption's width must fit within it.
    const int contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).width();
    return option.iconSize.width() + GlyphGap + fontMetrics().horizontalAdvance(option.text) <= contents;
}

bool GlyphButton::glyphShown() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    return glyphFits(option);
}

void GlyphButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Clearing the icon makes the style draw the caption alone.
    if (!glyphFits(option))
        option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, option);
}

} // namespace platform::ui
