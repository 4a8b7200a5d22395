#pragma once

#include <QString>

namespace platform::core {

// The text of the failure that a list read at an index it does not hold throws (list view items, XML children).
inline QString listIndexErrorText(int index)
{
    return QStringLiteral("List index out of bounds (%1)").arg(index);
}

} // namespace platform::core
