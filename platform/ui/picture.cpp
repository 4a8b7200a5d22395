#include "platform/ui/picture.h"

#include <QMouseEvent>

namespace platform::ui {

Picture::Picture(QWidget *parent) : QLabel(parent)
{
    setScaledContents(true);
    setMinimumSize(1, 1);
    // A text it may be given is shown as written, never read as markup.
    setTextFormat(Qt::PlainText);
}

void Picture::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

} // namespace platform::ui
