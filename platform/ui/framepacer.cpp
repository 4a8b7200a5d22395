#include "platform/ui/framepacer.h"

#include "platform/core/blockingwait.h"
#include "platform/ui/frameclock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScopedValueRollback>
#include <QWidget>

#include <limits>

namespace platform::ui {

namespace {

qint64 nowUs()
{
    return ReplaceableFrameClock::current().nowUs();
}

} // namespace

FramePacer::FramePacer(QWidget &window)
    : QObject(&window), m_window(&window), m_paintedUs(std::numeric_limits<qint64>::min() / 2)
{
    m_frameEnd.setSingleShot(true);
    m_frameEnd.setTimerType(Qt::PreciseTimer);
    connect(&m_frameEnd, &QTimer::timeout, this, &FramePacer::frameEnds);
    window.installEventFilter(this);
}

FramePacer::~FramePacer() = default;

int FramePacer::frameMs()
{
    return core::BlockingWait::frameMs;
}

void FramePacer::hold()
{
    ++m_holds;
}

void FramePacer::release()
{
    if (m_holds == 0)
        return;
    --m_holds;
    paintWaiting();
}

void FramePacer::paintBeforeWait()
{
    if (frameDue())
        paintWaiting();
}

void FramePacer::waitBegins()
{
    m_waiting = true;
    if (m_kept)
        paintWaiting();
}

void FramePacer::waitEnds()
{
    m_waiting = false;
}

bool FramePacer::eventFilter(QObject *watched, QEvent *event)
{
    // Every paint of the window's widgets comes to the window as this one request, posted by update() and sent by
    // repaint(); an exposure paints without it.
    if (event->type() != QEvent::UpdateRequest || watched != m_window)
        return false;
    // The frame's own work asking for a paint: the paint it prepares for follows at once.
    if (m_preparing)
        return true;
    if (m_painting || m_holds == 0) {
        painted();
        return false;
    }
    if (m_waiting || frameDue()) {
        painted();
        prepareFrame();
        return false;
    }
    // What it would have painted stays marked, and no further request comes while it does: the frame's end asks.
    m_kept = true;
    if (!m_frameEnd.isActive())
        startFrameEnd();
    return true;
}

bool FramePacer::frameDue() const
{
    return nowUs() - m_paintedUs >= frameMs() * 1000;
}

void FramePacer::startFrameEnd()
{
    const qint64 leftUs = m_paintedUs + frameMs() * 1000 - nowUs();
    m_frameEnd.start(int(qMax<qint64>(1, (leftUs + 999) / 1000)));
}

void FramePacer::painted()
{
    m_paintedUs = nowUs();
    m_kept = false;
    m_frameEnd.stop();
}

void FramePacer::prepareFrame()
{
    const QScopedValueRollback preparing(m_preparing, true);
    emit framePainting();
    // The bars place a shown or hidden item on a posted layout request: sending only those, and then painting,
    // shows the item where it belongs without handing the user's clicks and keys to anyone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

void FramePacer::paintWaiting()
{
    if (!m_window)
        return;
    prepareFrame();
    const QScopedValueRollback painting(m_painting, true);
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(m_window, &request);
}

void FramePacer::frameEnds()
{
    if (!m_kept)
        return;
    if (frameDue())
        paintWaiting();
    else // a clock of the tests' own may say otherwise than the timer
        startFrameEnd();
}

} // namespace platform::ui
