#include "platform/ui/waitingwindow.h"

#include "platform/ui/framepacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QThread>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

namespace platform::ui {

namespace {

// The input held back during a wait. A window of widgets passes its input on to the widget it is for (finding it
// under the mouse, or with the focus, and keeping the mouse's grab), so that input is held at the widget, where it
// is sent again later; any other window's input is held at the window.
bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

bool isWindowOfWidgets(const QObject *object)
{
    return object->isWindowType() && object->inherits("QWidgetWindow");
}

bool isHeld(const QObject *receiver, const QEvent *event)
{
    switch (event->type()) {
    case QEvent::Shortcut: // what a key typed during the wait stands for: it runs a command
        return true;
    case QEvent::Close: // asked by the window system; a close the program itself makes reaches the widget
        return receiver->isWindowType();
    default:
        return isInput(event->type())
               && (receiver->isWidgetType() || (receiver->isWindowType() && !isWindowOfWidgets(receiver)));
    }
}

// A copy to send again later. Mouse and wheel events are made anew, so that they share no point with the event
// that Qt goes on using; the others are cloned.
std::unique_ptr<QEvent> copyOf(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<const QMouseEvent *>(event);
        auto copy = std::make_unique<QMouseEvent>(mouse->type(), mouse->position(), mouse->scenePosition(),
                                                  mouse->globalPosition(), mouse->button(), mouse->buttons(),
                                                  mouse->modifiers(), mouse->pointingDevice());
        copy->setTimestamp(mouse->timestamp());
        return copy;
    }
    case QEvent::Wheel: {
        const auto *wheel = static_cast<const QWheelEvent *>(event);
        auto copy = std::make_unique<QWheelEvent>(wheel->position(), wheel->globalPosition(), wheel->pixelDelta(),
                                                  wheel->angleDelta(), wheel->buttons(), wheel->modifiers(),
                                                  wheel->phase(), wheel->inverted(), wheel->source(),
                                                  wheel->pointingDevice());
        copy->setTimestamp(wheel->timestamp());
        return copy;
    }
    default:
        return std::unique_ptr<QEvent>(event->clone());
    }
}

} // namespace

WaitingWindow::WaitingWindow(QWidget &window, QWidget &stopButton, FramePacer *pacer)
    : QObject(&window), m_window(&window), m_stopButton(&stopButton), m_pacer(pacer), m_watching(*this)
{
}

WaitingWindow::~WaitingWindow()
{
    if (m_waiting)
        waitEnds();
}

bool WaitingWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Only what this watch's own processing delivers; a modal loop opened inside it gets its input.
    if (!m_processing || QThread::currentThread()->loopLevel() != m_loopLevel || !isHeld(watched, event))
        return false;
    if (endsTheWait(watched, event))
        m_stop = true;
    m_held.push_back({watched, copyOf(event)});
    return true;
}

bool WaitingWindow::endsTheWait(const QObject *watched, const QEvent *event) const
{
    if (event->type() == QEvent::Close)
        return m_window && watched == m_window->windowHandle();
    if (event->type() != QEvent::MouseButtonRelease || !m_stopButton || watched != m_stopButton
        || !m_stopButton->isEnabled() || !m_stopButton->isVisible())
        return false;
    const auto *mouse = static_cast<const QMouseEvent *>(event);
    return mouse->button() == Qt::LeftButton && m_stopButton->rect().contains(mouse->position().toPoint());
}

void WaitingWindow::waitBegins()
{
    m_waiting = true;
    m_stop = false;
    QCoreApplication::instance()->installEventFilter(this);
    if (m_pacer)
        m_pacer->waitBegins();
}

bool WaitingWindow::stopAsked()
{
    m_loopLevel = QThread::currentThread()->loopLevel();
    m_processing = true;
    QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers | QEventLoop::ExcludeSocketNotifiers);
    m_processing = false;
    return m_stop;
}

void WaitingWindow::waitEnds()
{
    m_waiting = false;
    if (m_pacer)
        m_pacer->waitEnds();
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
    // Posted after whatever the wait let through has posted; among themselves in the order they came.
    std::vector<Held> held;
    held.swap(m_held);
    for (Held &h : held) {
        if (h.receiver)
            QCoreApplication::postEvent(h.receiver, h.event.release());
    }
}

} // namespace platform::ui
