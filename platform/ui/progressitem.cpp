#include "platform/ui/progressitem.h"

#include "platform/ui/plaintext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>

namespace platform::ui {

ProgressItem::ProgressItem(QWidget *parent)
    : QWidget(parent), m_caption(plainLabel(QString(), this)), m_bar(new QProgressBar(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(6);
    layout->addWidget(m_caption);
    layout->addWidget(m_bar);
    m_bar->setTextVisible(false);
    m_caption->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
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
    m_caption->setText(caption);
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
