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
        const QSize hint = sizeHint();
        if (minimumSize() != hint || maximumSize() != hint)
            setFixedSize(hint);
    }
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
