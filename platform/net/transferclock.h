#pragma once

#include <QDeadlineTimer>

#include <algorithm>
#include <climits>
#include <initializer_list>

namespace platform::net {

// The two limits of one transfer that the calling thread carries itself: a deadline for the whole of it, and a
// stall limit that every arriving byte starts again. A limit of 0 or less is no limit.
class TransferClock
{
public:
    TransferClock(int wholeMs, int stallMs) : m_whole(deadlineIn(wholeMs)), m_stallMs(stallMs) { byteArrived(); }

    void byteArrived() { m_stall = deadlineIn(m_stallMs); }
    bool expired() const { return m_whole.hasExpired() || m_stall.hasExpired(); }

    // How long one wait may last from now, in milliseconds rounded up (a wait that ends early only looks again):
    // -1 without limit, 0 once a limit has passed.
    int waitMs() const
    {
        qint64 nanoseconds = -1;
        for (const QDeadlineTimer *limit : {&m_whole, &m_stall}) {
            if (limit->isForever())
                continue;
            const qint64 left = limit->remainingTimeNSecs();
            nanoseconds = nanoseconds < 0 ? left : std::min(nanoseconds, left);
        }
        return nanoseconds < 0 ? -1 : int(std::min<qint64>((nanoseconds + 999999) / 1000000, INT_MAX));
    }

    // What is left of the whole transfer's limit, for a part of it that goes on elsewhere: -1 without limit, 0
    // once it has passed.
    int wholeMsLeft() const
    {
        if (m_whole.isForever())
            return -1;
        return int(std::min<qint64>((m_whole.remainingTimeNSecs() + 999999) / 1000000, INT_MAX));
    }

private:
    static QDeadlineTimer deadlineIn(int ms)
    {
        return ms > 0 ? QDeadlineTimer(ms, Qt::PreciseTimer) : QDeadlineTimer(QDeadlineTimer::Forever);
    }

    QDeadlineTimer m_whole;
    QDeadlineTimer m_stall;
    int m_stallMs;
};

} // namespace platform::net
