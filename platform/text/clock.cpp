/*
 * One clock function, the current time by default, answers now(); each ScopedClock swaps its own
 * in and puts the previous back when it goes, so nested scopes must end in reverse order.
 */
#include "platform/text/clock.h"

namespace platform::text {

namespace {

std::function<QDateTime()> &currentClock()
{
    static std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    return clock;
}

} // namespace

QDateTime now()
{
    return currentClock()();
}

ScopedClock::ScopedClock(std::function<QDateTime()> clock) : m_previous(std::move(clock))
{
    std::swap(m_previous, currentClock());
}

ScopedClock::~ScopedClock()
{
    currentClock() = std::move(m_previous);
}

} // namespace platform::text
