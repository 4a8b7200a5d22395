/*
 * Runs the Qt event loop for callers outside one, once or until a condition holds, and calls an
 * optional hook before each round. The hook and its round counter are shared file-level state;
 * each scoped hook saves the pair it replaces and restores it when destroyed, so hooks nest in
 * reverse order of creation.
 */
#include "platform/ui/loop/messageloop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

namespace platform::ui::loop {

namespace {

std::function<void(int)> processMessagesHook;
int processMessagesCount = 0;

} // namespace

void processMessages()
{
    if (processMessagesHook)
        processMessagesHook(++processMessagesCount);
    QCoreApplication::processEvents();
}

bool processMessagesUntil(const std::function<bool()> &done, int timeoutMs)
{
    // A negative timeout is clamped to 0, so the deadline has already passed and only a done()
    // that holds at once gives true.
    const QDeadlineTimer deadline(qMax(0, timeoutMs));
    // Wakes the blocking wait below at the deadline when nothing else does.
    QTimer alarm;
    alarm.setSingleShot(true);
    alarm.setTimerType(Qt::PreciseTimer);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        // At least 1 ms, so a deadline under a millisecond away still arms the timer; restarting
        // drops the previous round's timing.
        alarm.start(int(qMax<qint64>(1, deadline.remainingTime())));
        if (processMessagesHook)
            processMessagesHook(++processMessagesCount);
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

ScopedProcessMessagesHook::ScopedProcessMessagesHook(std::function<void(int)> hook)
    : m_previous(std::move(processMessagesHook)), m_previousCount(processMessagesCount)
{
    processMessagesHook = std::move(hook);
    processMessagesCount = 0;
}

ScopedProcessMessagesHook::~ScopedProcessMessagesHook()
{
    processMessagesHook = std::move(m_previous);
    processMessagesCount = m_previousCount;
}

} // namespace platform::ui::loop
