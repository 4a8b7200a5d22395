/*
 * Runs an action and returns the message of any platform::core::Failure it throws, or an empty
 * string; other exceptions pass on.
 */
#include "tests/support/failuretext.h"

#include "platform/core/failure.h"

namespace testsupport {

QString failureOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const platform::core::Failure &failure) {
        return failure.message();
    }
    return QString();
}

} // namespace testsupport
