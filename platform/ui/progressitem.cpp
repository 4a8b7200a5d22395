#include "platform/ui/progressitem.h"

#include <QEvent>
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
// The label's size hint lays its text out three times over, and a fill changes the caption at every video: while
// the size is held, a new text is only painted (the window's frames come far less often than the videos), and the
// label is fitted to it when its holder says so, once a frame, before the window is painted.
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
        if (m_sizeHolds > 0)
            m_fitDue = true;
        else
            fit();
    }

    void holdSize() { ++m_sizeHolds; }
    void releaseSize()
    {
        if (m_sizeHolds > 0 && --m_sizeHolds == 0)
            fitDue();
    }
    void fitDue()
    {
        if (m_fitDue)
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
    void fit()
    {
        m_fitDue = false;
        const QSize hint = sizeHint();
        if (minimumSize() != hint || maximumSize() != hint)
            setFixedSize(hint);
    }

    int m_sizeHolds = 0;
    bool m_fitDue = false;   // a text came while the size was held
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

void ProgressItem::holdCaptionSize()
{
    m_caption->holdSize();
}

void ProgressItem::releaseCaptionSize()
{
    m_caption->releaseSize();
}

void ProgressItem::fitCaption()
{
    m_caption->fitDue();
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
    const int shown = m_bar->value();
    m_bar->setRange(0, std::max(1, top));
    m_bar->setValue(m_position);
    // The bar paints itself again only when its value has moved by a whole chunk of its style: a fill that moves
    // it by one at every video, and is painted once a frame, would end with the last few videos never shown.
    if (m_bar->value() != shown)
        m_bar->update();
}

} // namespace platform::ui
