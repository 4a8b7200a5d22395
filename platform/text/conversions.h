#pragma once

#include <QString>

#include <optional>

namespace platform::text {

// A decimal signed 32-bit integer (an optional sign and digits, nothing else). Any other text, the empty
// text included, throws platform::core::Failure "'%s' is not a valid integer value" with the text.
int strToInt(const QString &text);

// The same conversion without the failure: nothing for text that is not such an integer.
std::optional<int> toInt32(const QString &text);

// The text without its leading and trailing characters of code 32 or less.
QString trim(const QString &text);

} // namespace platform::text
