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
    m_done.fetch_add(bytes, std::memory_order_relaxed);
    postProgress(false);
}

void TransferState::postProgress(bool always)
{
    const qint64 now = m_clock.elapsed();
    if (!always && now - m_lastProgressMs.load(std::memory_order_relaxed) < progressIntervalMs)
        return;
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

} // namespace platform::net::download
