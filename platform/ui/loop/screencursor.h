#pragma once

namespace platform::ui::loop {

enum class ScreenCursor { Default, HourGlass };

// The screen cursor is one value, not a stack: setting Default removes every override at once, however
// many times the hourglass was set before.
void setScreenCursor(ScreenCursor cursor);
ScreenCursor screenCursor();

} // namespace platform::ui::loop
