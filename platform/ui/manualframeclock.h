#pragma once

#include "platform/ui/frameclock.h"

namespace platform::ui {

// A frame clock for tests, in the place of the frames' own for as long as it lives: it reads what the test set,
// and moves on by stepMs at every reading (0: it stands still until the test moves it).
class ManualFrameClock final : public FrameClock
{
public:
    explicit ManualFrameClock(qint64 stepMs = 0) : stepMs(stepMs) {}

    qint64 nowUs() override { return (nowMs += stepMs) * 1000; }

    qint64 nowMs = 1000;
    qint64 stepMs;

private:
    ScopedFrameClock m_installed{*this};
};

} // namespace platform::ui
