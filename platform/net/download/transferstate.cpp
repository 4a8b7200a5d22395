/*
 * Holds the state that one transfer's threads share. Writers add bytes and set the total. The gzip
 * reader waits on a condition variable for more input. Each report reaches the receiver as a
 * queued call holding a shared pointer, so the state must be owned by a shared_ptr. Helper access
 * runs under a mutex, so once releaseHelpers returns, no later reachHelpers touches a helper.
 */
#include "platform/net/download/transferstate.h"

#include <QMetaObject>

namespace platform::net::download {

TransferState::TransferState(QObject *receiver, Reports reports) : m_receiver(receiver), m_reports(std::move(reports))
{
    m_clock.start();
}

void TransferState::setTotal(qint64 total)
{
    m_total.store(total, std::memory_order_relaxed);
    postProgress(true);
}

void TransferState::addDone(qint64 bytes)
{
    // Both sides of the handshake with a waiting reader are sequentially consistent, so that either the writer
    // sees the reader waiting or the reader sees the new length.
    m_done.fetch_add(bytes);
    // Only a reader sets m_followed, so writers skip the mutex until one has waited.
    if (m_followed.load()) {
        const std::lock_guard lock(m_inputMutex);
        m_inputChanged.notify_all();
    }
    postProgress(false);
}

void TransferState::stop()
{
    stopping.store(true);
    const std::lock_guard lock(m_inputMutex);
    m_inputChanged.notify_all();
}

void TransferState::finishInput()
{
    const std::lock_guard lock(m_inputMutex);
    m_inputFinished = true;
    m_inputChanged.notify_all();
}

bool TransferState::waitForMoreInput()
{
    m_followed.store(true);
    std::unique_lock lock(m_inputMutex);
    m_inputChanged.wait(lock, [this] {
        // m_inputSeen is the reader's own, so it needs no lock.
        return m_done.load() > m_inputSeen || m_inputFinished || stopping.load();
    });
    const qint64 now = m_done.load();
    // Seen 100 and done 150 gives true and seen 150; a next call with done still 150 and the input
    // finished gives false.
    const bool more = now > m_inputSeen && !stopping.load();
    m_inputSeen = qMax(m_inputSeen, now);
    return more;
}

void TransferState::postProgress(bool always)
{
    const qint64 now = m_clock.elapsed();
    if (!always && now - m_lastProgressMs.load(std::memory_order_relaxed) < progressIntervalMs)
        return;
    // Only one report is queued at a time, even a forced one; the queued call reads done and total
    // when it runs, so it shows the latest values.
    if (m_progressWaiting.exchange(true))
        return;
    m_lastProgressMs.store(now, std::memory_order_relaxed);
    // A call queued for a receiver that is destroyed meanwhile is dropped with it.
    QMetaObject::invokeMethod(
        m_receiver,
        [self = shared_from_this()] {
            self->m_progressWaiting.store(false);
            self->m_reports.progress(self->done(), self->total());
        },
        Qt::QueuedConnection);
}

void TransferState::reportStatus(Status status)
{
    QMetaObject::invokeMethod(
        m_receiver, [self = shared_from_this(), status] { self->m_reports.status(status); }, Qt::QueuedConnection);
}

void TransferState::reportEnd(Status status, const QString &errorText)
{
    QMetaObject::invokeMethod(
        m_receiver, [self = shared_from_this(), status, errorText] { self->m_reports.ended(status, errorText); },
        Qt::QueuedConnection);
}

void TransferState::reachHelpers(const std::function<void()> &touch)
{
    const std::lock_guard lock(m_helpersMutex);
    // touch runs under the mutex, so releaseHelpers waits until any touch in progress has ended.
    if (!m_helpersReleased)
        touch();
}

void TransferState::releaseHelpers()
{
    const std::lock_guard lock(m_helpersMutex);
    m_helpersReleased = true;
}

} // namespace platform::net::download
