#include "platform/ui/progressitem.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>

namespace platform::ui {

// The caption, held at exactly the size of its text. A label whose size may vary asks its parents for a new
// layout at every change of its text, and that goes up through the bar to the whole window; one of fixed size
// asks nothing, so a new text of the same width (a count that goes up by one, say) is only painted. When the
// width does change the label takes its new size at once, and only then are the layouts above it redone.
//
// The label's own size hint lays its text out three times over; a fill that counts its videos in the caption
// changes it at every video. A count that goes up changes only digits, so a text that differs from the one the
// label was fitted to in nothing but digits, and runs as far (one shaping of it), is a line of the same glyphs'
// font, as long and as high: its hint is the same, and it is not asked for.
class ProgressItem::Caption final : public QLabel
{
public:
    explicit Caption(QWidget *parent) : QLabel(parent)
    {
        setTextFormat(Qt::PlainText); // shown as written, never taken for markup
        fit();
    }

    void setCaption(const QString &caption)
    {
        setText(caption);
        if (!onlyDigitsChanged(caption) || QFontMetricsF(font()).horizontalAdvance(caption) != m_fittedAdvance)
            fit();
    }

protected:
    void changeEvent(QEvent *event) override
    {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            fit();
    }

private:
    static bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

    bool onlyDigitsChanged(const QString &caption) const
    {
        if (caption.size() != m_fitted.size())
            return false;
        for (qsizetype i = 0; i < caption.size(); ++i) {
            if (caption[i] != m_fitted[i] && !(isDigit(caption[i]) && isDigit(m_fitted[i])))
                return false;
        }
        return true;
    }

    void fit()
    {
        const QSize hint = sizeHint();
        if (minimumSize() != hint || maximumSize() != hint)
            setFixedSize(hint);
        m_fitted = text();
        m_fittedAdvance = QFontMetricsF(font()).horizontalAdvance(m_fitted);
    }

    QString m_fitted;            // the text the label's size was last taken from
    qreal m_fittedAdvance = 0;   // how far it runs
};

ProgressItem::ProgressItem(QWidget *parent)
    : QWidget(parent), m_caption(new Caption(this)), m_bar(new QProgressBar(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(6);
    layout->addWidget(m_caption);
    layout->addWidget(m_bar);
    m_bar->setTextVisible(false);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_bar->setFixedSize(150, 16);
    refresh();
}

QString ProgressItem::caption() const
{
    return m_caption->text();
}

void ProgressItem::setCaption(const QString &caption)
{
    m_caption->setCaption(caption);
}

void ProgressItem::setMax(int max)
{
    m_max = max;
    refresh();
}

void ProgressItem::setPosition(int position)
{
    m_position = position;
    refresh();
}

void ProgressItem::refresh()
{
    // A negative Max leaves 0 as the only position.
    const int top = std::max(0, m_max);
    m_position = std::clamp(m_position, 0, top);
    // A bar whose range is empty would show a busy animation; an empty range here means nothing to show.
    m_bar->setRange(0, std::max(1, top));
    m_bar->setValue(m_position);
}

} // namespace platform::ui
