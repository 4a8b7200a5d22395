#pragma once

#include "platform/core/blockingwait.h"

#include <QElapsedTimer>
#include <QList>

#include <functional>

namespace testsupport {

// A wait watch for the test's thread, for as long as it lives: it notes when it is asked, and stops the wait once
// stopAfterMs have passed since the wait began (never when negative). onAsk runs inside each of its calls.
class TestWatch final : public platform::core::WaitWatch
{
public:
    explicit TestWatch(qint64 stopAfterMs) : m_stopAfterMs(stopAfterMs), m_watching(*this) {}

    void waitBegins() override
    {
        ++begins;
        m_clock.start();
    }
    bool stopAsked() override
    {
        asks.append(m_clock.elapsed());
        if (onAsk)
            onAsk();
        if (m_stopAfterMs < 0 || m_clock.elapsed() < m_stopAfterMs)
            return false;
        if (!stopSaid.isValid())
            stopSaid.start();
        return true;
    }
    void waitEnds() override { ++ends; }

    int begins = 0;
    int ends = 0;
    QList<qint64> asks;      // ms since the wait began
    QElapsedTimer stopSaid;  // started when it first said stop
    std::function<void()> onAsk;

private:
    const qint64 m_stopAfterMs;
    QElapsedTimer m_clock;
    platform::core::BlockingWait::Watching m_watching;
};

} // namespace testsupport
