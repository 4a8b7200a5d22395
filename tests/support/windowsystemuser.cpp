/*
 * Turns a test's scripted clicks, moves, key presses, closes and exposures into input for one
 * shown window. Mouse and key input goes through QTest's window-system entry points, each stamped
 * with milliseconds since construction. Close and expose events are instead posted to the window's
 * QWindow.
 */
#include "tests/support/windowsystemuser.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QExposeEvent>
#include <QInputDevice>
#include <QPointingDevice>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace testsupport {

WindowSystemUser::WindowSystemUser(QWidget &window) : m_widget(window), m_window(window.windowHandle())
{
    Q_ASSERT(m_window);
    // The window system's events name the device they come from; made here, on the window's thread, once.
    QPointingDevice::primaryPointingDevice();
    QInputDevice::primaryKeyboard();
    // Started here so the time stamps of this user's events count up from zero.
    m_clock.start();
}

QPoint WindowSystemUser::pointOf(const QWidget &widget) const
{
    return widget.mapTo(&m_widget, widget.rect().center());
}

void WindowSystemUser::click(QPoint at)
{
    const QPointF global = m_window->mapToGlobal(at);
    // The press reports LeftButton as both held and changed, while the release reports no buttons
    // held, with LeftButton as the one that changed.
    qt_handleMouseEvent(m_window, at, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress,
                        Qt::NoModifier, int(m_clock.elapsed()));
    qt_handleMouseEvent(m_window, at, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease,
                        Qt::NoModifier, int(m_clock.elapsed()));
}

void WindowSystemUser::moveTo(QPoint to)
{
    qt_handleMouseEvent(m_window, to, m_window->mapToGlobal(to), Qt::NoButton, Qt::NoButton, QEvent::MouseMove,
                        Qt::NoModifier, int(m_clock.elapsed()));
}

void WindowSystemUser::type(const QString &letters)
{
    for (const QChar c : letters) {
        // Letters fold to lower case, so 'C' gives Key_A + 2, which is Key_C, and '7' gives Key_0
        // + 7.
        const int key = c.isDigit() ? Qt::Key_0 + (c.unicode() - '0') : Qt::Key_A + (c.toLower().unicode() - 'a');
        qt_handleKeyEvent(m_window, QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        qt_handleKeyEvent(m_window, QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    }
}

void WindowSystemUser::close()
{
    QCoreApplication::postEvent(m_window, new QCloseEvent);
}

void WindowSystemUser::expose(const QRect &area)
{
    QCoreApplication::postEvent(m_window, new QExposeEvent(QRegion(area)));
}

} // namespace testsupport
