#pragma once

#include <QPointer>
#include <QToolButton>

class QAction;

namespace platform::ui {

// A button on a bar: caption, hint, glyph and click. Its "lowered" (pressed-in) state changes only when
// code sets it; a click never flips it by itself.
class BarButton : public QToolButton
{
    Q_OBJECT

public:
    // Standard shows the glyph alone when there is one, else the caption; CaptionGlyph shows both.
    enum class PaintStyle { Standard, CaptionGlyph };

    explicit BarButton(QWidget *parent = nullptr);

    void setGlyph(const QIcon &glyph);
    PaintStyle paintStyle() const { return m_paintStyle; }
    void setPaintStyle(PaintStyle style);

    bool lowered() const { return isChecked(); }
    void setLowered(bool lowered);

    // Whether the item takes its place on its bar (always) or not (never).
    bool itemVisible() const;
    void setItemVisible(bool visible);

    // The bar's handle on this item; set by the bar that hosts it.
    void setBarAction(QAction *action) { m_barAction = action; }

protected:
    void nextCheckState() override;

private:
    void applyPaintStyle();

    PaintStyle m_paintStyle = PaintStyle::Standard;
    QPointer<QAction> m_barAction;
};

} // namespace platform::ui
