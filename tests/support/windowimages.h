#pragma once

#include <QImage>
#include <QScreen>
#include <QWidget>

namespace testsupport {

// What the window system was last given of a shown window: its backing store as last flushed.
inline QImage shownImage(QWidget &window)
{
    return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// The window painted afresh into a picture of its own (its widgets get paint events for it).
inline QImage paintedAfresh(QWidget &window)
{
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace testsupport
