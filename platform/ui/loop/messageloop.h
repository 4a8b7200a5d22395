#pragma once

#include <functional>

namespace platform::ui::loop {

// Processes the messages waiting now, once. Handlers may run nested inside it. Needs no widget, so the
// program's requests can let the window breathe without knowing it.
void processMessages();

// Processes messages until done() holds or timeoutMs have passed, and sleeps while none is waiting: a wait on
// something that signals its changes (a navigation, a download) keeps the window working without spending
// the processor. Returns whether done() held. Every round counts as one processMessages() for the hook below.
bool processMessagesUntil(const std::function<bool()> &done, int timeoutMs);

// Calls a function inside every processMessages() for as long as the object lives; tests use it to act
// at an exact point of a running command. The function gets the number of the call, counting from 1.
class ScopedProcessMessagesHook
{
public:
    explicit ScopedProcessMessagesHook(std::function<void(int)> hook);
    ~ScopedProcessMessagesHook();
    ScopedProcessMessagesHook(const ScopedProcessMessagesHook &) = delete;
    ScopedProcessMessagesHook &operator=(const ScopedProcessMessagesHook &) = delete;

private:
    std::function<void(int)> m_previous;
    int m_previousCount;
};

} // namespace platform::ui::loop
