#pragma once

#include <QDateTime>

#include <functional>

namespace platform::text {

// The local date and time, read anew at every call.
QDateTime now();

// Replaces the clock for as long as the object lives (tests); restores the previous one on destruction.
class ScopedClock
{
public:
    explicit ScopedClock(std::function<QDateTime()> clock);
    ~ScopedClock();
    ScopedClock(const ScopedClock &) = delete;
    ScopedClock &operator=(const ScopedClock &) = delete;

private:
    std::function<QDateTime()> m_previous;
};

} // namespace platform::text
