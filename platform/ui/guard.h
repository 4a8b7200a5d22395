#pragma once

#include "platform/core/failure.h"
#include "platform/ui/application.h"

#include <exception>
#include <utility>

namespace platform::ui {

// Runs one event handler. No exception may cross Qt's event dispatch, so a failure that the handler does
// not catch ends it here and goes to the application's error handler.
template<typename Handler>
void guard(Handler &&handler) noexcept
{
    try {
        std::forward<Handler>(handler)();
    } catch (const platform::core::Failure &failure) {
        Application::handleException(failure.message());
    } catch (const std::exception &exception) {
        Application::handleException(QString::fromUtf8(exception.what()));
    } catch (...) {
        Application::handleException(QStringLiteral("Unknown error"));
    }
}

// A slot that runs the handler inside guard(), for connect().
template<typename Handler>
auto guarded(Handler handler)
{
    return [handler = std::move(handler)](auto &&...arguments) {
        guard([&] { handler(std::forward<decltype(arguments)>(arguments)...); });
    };
}

} // namespace platform::ui
