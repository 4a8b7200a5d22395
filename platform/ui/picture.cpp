#include "platform/ui/picture.h"

#include <QImageReader>
#include <QMouseEvent>

namespace platform::ui {

Picture::Picture(QWidget *parent) : QLabel(parent)
{
    setScaledContents(true);
    setMinimumSize(1, 1);
    // A text it may be given is shown as written, never read as markup.
    setTextFormat(Qt::PlainText);
}

bool Picture::loadFile(const QString &fileName)
{
    if (fileName.isEmpty())
        return false;
    // Read into an image of its own first, so that a file that holds no picture changes nothing shown.
    QImageReader reader(fileName);
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    setPixmap(QPixmap::fromImage(image));
    return true;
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
