/*
 * Maps the two-valued screen cursor onto Qt's stack of application override cursors, and never
 * pushes a second entry itself.
 */
#include "platform/ui/loop/screencursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace platform::ui::loop {

void setScreenCursor(ScreenCursor cursor)
{
    if (cursor == ScreenCursor::Default) {
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        return;
    }
    // Replaces the top entry rather than pushing, so repeated hourglass calls leave a single
    // entry.
    if (QGuiApplication::overrideCursor())
        QGuiApplication::changeOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

ScreenCursor screenCursor()
{
    return QGuiApplication::overrideCursor() ? ScreenCursor::HourGlass : ScreenCursor::Default;
}

} // namespace platform::ui::loop
