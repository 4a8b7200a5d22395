/*
 * Parses a Content-Range value strictly: the unit must be "bytes ", numbers are plain digits only,
 * and the range and total are checked against each other before a ContentRange is returned.
 */
#include "platform/net/download/contentrange.h"

#include <limits>

namespace platform::net::download {

namespace {

// A non-negative decimal number of at most 18 digits, so that it cannot overflow.
std::optional<qint64> number(const QByteArray &text)
{
    // Eighteen digits stay below 10^18, under the qint64 maximum of about 9.2·10^18, so value * 10
    // cannot overflow.
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

std::optional<ContentRange> parseContentRange(const QByteArray &value)
{
    const QByteArray text = value.trimmed();
    if (!text.startsWith("bytes "))
        return std::nullopt;
    const QByteArray rangeSpec = text.mid(6).trimmed();
    const qsizetype slash = rangeSpec.indexOf('/');
    if (slash < 0)
        return std::nullopt;
    const QByteArray range = rangeSpec.left(slash);
    const QByteArray totalText = rangeSpec.mid(slash + 1);

    ContentRange result;
    // A total of "*" leaves total at -1.
    if (totalText != "*") {
        const auto total = number(totalText);
        if (!total)
            return std::nullopt;
        result.total = *total;
    }
    if (range == "*")
        return result.total >= 0 ? std::optional(result) : std::nullopt;

    const qsizetype dash = range.indexOf('-');
    if (dash < 0)
        return std::nullopt;
    const auto first = number(range.left(dash));
    const auto last = number(range.mid(dash + 1));
    // With total 100, "0-99" passes and "0-100" fails, since last indexes the final byte; "5-4"
    // fails as last comes before first.
    if (!first || !last || *last < *first || (result.total >= 0 && *last >= result.total))
        return std::nullopt;
    result.first = *first;
    result.last = *last;
    return result;
}

} // namespace platform::net::download
