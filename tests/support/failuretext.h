#pragma once

#include <QString>

#include <functional>

namespace testsupport {

// The message of the platform::core::Failure an action throws; empty when it throws none.
QString failureOf(const std::function<void()> &action);

} // namespace testsupport
