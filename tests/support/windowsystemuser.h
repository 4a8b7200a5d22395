#pragma once

#include <QElapsedTimer>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>

class QWidget;
class QWindow;

namespace testsupport {

// A user at a window, acting through the window system from a thread other than the window's, as the window
// system's own events come while that thread is busy. Mouse and key events go through the window system's queue
// (as QTest's do); each call returns only once the window's thread has taken the event from that queue, so it
// blocks for as long as that thread processes nothing. A close and an exposure, which have no public way into
// that queue, are posted to the window's platform window, where the window system's would be delivered.
//
// Made on the window's thread, with the window shown; the points are the window's, taken there (pointOf()).
class WindowSystemUser
{
public:
    explicit WindowSystemUser(QWidget &window);

    // The centre of widget, in the window's coordinates (on the window's thread).
    QPoint pointOf(const QWidget &widget) const;

    // From any thread:
    void click(QPoint at);              // left button pressed and released
    void moveTo(QPoint to);
    void type(const QString &letters);  // each of a-z, 0-9 pressed and released
    void close();
    void expose(const QRect &area);

private:
    QWidget &m_widget;
    QPointer<QWindow> m_window;
    QElapsedTimer m_clock; // time stamps of the events
};

} // namespace testsupport
