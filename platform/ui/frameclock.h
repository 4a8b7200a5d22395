#pragma once

#include "platform/core/replaceable.h"

#include <QtGlobal>

#include <chrono>

namespace platform::ui {

// The clock on which a window's frames are counted (platform/ui/framepacer.h). Tests put one of their own in its
// place to set the frame boundaries exactly.
class FrameClock
{
public:
    virtual ~FrameClock() = default;
    // Microseconds on a clock that never goes back.
    virtual qint64 nowUs() = 0;
};

class SteadyFrameClock final : public FrameClock
{
public:
    qint64 nowUs() override
    {
        return std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

using ReplaceableFrameClock = core::Replaceable<FrameClock, SteadyFrameClock>;

// Puts a clock in the place of the frames' own for as long as the object lives.
using ScopedFrameClock = ReplaceableFrameClock::Scope;

} // namespace platform::ui
