/*
 * Gives toolbar buttons a pressed state that only code changes, a display style that depends on
 * whether a glyph is set, and visibility handled through the bar's action when the button is
 * hosted on a bar.
 */
#include "platform/ui/barbutton.h"

#include <QAction>

namespace platform::ui {

BarButton::BarButton(QWidget *parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    applyPaintStyle();
}

void BarButton::setGlyph(const QIcon &glyph)
{
    setIcon(glyph);
    applyPaintStyle();
}

void BarButton::setPaintStyle(PaintStyle style)
{
    m_paintStyle = style;
    applyPaintStyle();
}

void BarButton::setLowered(bool lowered)
{
    // The button becomes checkable on first use; because nextCheckState does nothing, only this
    // call changes the checked state.
    setCheckable(true);
    setChecked(lowered);
}

bool BarButton::itemVisible() const
{
    // Without a bar action, the widget's own hidden flag answers.
    return m_barAction ? m_barAction->isVisible() : !isHidden();
}

void BarButton::setItemVisible(bool visible)
{
    if (m_barAction)
        m_barAction->setVisible(visible);
    else
        setVisible(visible);
}

void BarButton::nextCheckState()
{
    // The lowered state belongs to the program: a click leaves it as it is.
}

void BarButton::applyPaintStyle()
{
    // Without a glyph, both styles show the caption alone.
    if (m_paintStyle == PaintStyle::CaptionGlyph)
        setToolButtonStyle(icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextBesideIcon);
    else
        setToolButtonStyle(icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
}

} // namespace platform::ui
