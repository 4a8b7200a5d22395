#include "platform/ui/loop/messageloop.h"

#include <QCoreApplication>

namespace platform::ui::loop {

namespace {

std::function<void(int)> processMessagesHook;
int processMessagesCount = 0;

} // namespace

void processMessages()
{
    if (processMessagesHook)
        processMessagesHook(++processMessagesCount);
    QCoreApplication::processEvents();
}

ScopedProcessMessagesHook::ScopedProcessMessagesHook(std::function<void(int)> hook)
    : m_previous(std::move(processMessagesHook)), m_previousCount(processMessagesCount)
{
    processMessagesHook = std::move(hook);
    processMessagesCount = 0;
}

ScopedProcessMessagesHook::~ScopedProcessMessagesHook()
{
    processMessagesHook = std::move(m_previous);
    processMessagesCount = m_previousCount;
}

} // namespace platform::ui::loop
