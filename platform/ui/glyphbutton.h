#pragma once

#include <QPushButton>

class QStyleOptionButton;

namespace platform::ui {

// A push button with a glyph beside its caption. Where the button is too narrow for both, the glyph is left
// out and the caption stays whole: a caption carries the command, a glyph only decorates it.
class GlyphButton : public QPushButton
{
    Q_OBJECT

public:
    GlyphButton(const QIcon &glyph, const QString &caption, QWidget *parent = nullptr);

    // True when the glyph is drawn at the button's present width and caption.
    bool glyphShown() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool glyphFits(const QStyleOptionButton &option) const;
};

} // namespace platform::ui
