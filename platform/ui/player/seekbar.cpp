#include "platform/ui/player/seekbar.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <limits>

namespace platform::ui::player {

SeekBar::SeekBar(QWidget *parent) : QSlider(Qt::Horizontal, parent)
{
    setRange(0, 0);
    connect(this, &QSlider::sliderReleased, this, [this] { emit seekRequested(value()); });
    connect(this, &QSlider::actionTriggered, this, [this](int action) {
        // Keys and the wheel; a drag's moves are asked for when the handle is let go.
        if (action != SliderNoAction && !isSliderDown())
            emit seekRequested(sliderPosition());
    });
}

void SeekBar::setDuration(qint64 ms)
{
    setMaximum(int(std::clamp<qint64>(ms, 0, std::numeric_limits<int>::max())));
    setSingleStep(std::max(maximum() / 100, 1));
    setPageStep(std::max(maximum() / 10, 1));
}

void SeekBar::showPosition(qint64 ms)
{
    if (!isSliderDown())
        setValue(int(std::clamp<qint64>(ms, 0, maximum())));
}

void SeekBar::mousePressEvent(QMouseEvent *event)
{
    // Put the handle's middle under the pointer first; the press then takes hold of the handle, as a press on
    // the handle itself does, instead of stepping a page towards the pointer.
    if (event->button() == Qt::LeftButton && maximum() > minimum())
        setSliderPosition(valueUnder(event->position().toPoint()));
    QSlider::mousePressEvent(event);
}

int SeekBar::valueUnder(const QPoint &point) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const int span = groove.width() - handle.width();
    const int offset = point.x() - groove.x() - handle.width() / 2;
    return QStyle::sliderValueFromPosition(minimum(), maximum(), offset, span, option.upsideDown);
}

} // namespace platform::ui::player
