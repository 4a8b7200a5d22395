#pragma once

#include "platform/core/failure.h"

#include <QString>

#include <functional>

// The message of the failure an action throws; empty when it throws none.
inline QString failureOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const platform::Failure &failure) {
        return failure.message();
    }
    return QString();
}
