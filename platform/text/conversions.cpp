/*
 * Converts text to a 32-bit integer, strictly or as an optional, and trims blanks and control
 * characters; strToInt wraps toInt32 and turns its empty result into a Failure.
 */
#include "platform/text/conversions.h"

#include "platform/core/failure.h"

namespace platform::text {

std::optional<int> toInt32(const QString &text)
{
    // A leading sign is skipped by the digit check, so "+" or "-" alone is too short and gives
    // nothing.
    const qsizetype first = (text.startsWith(u'+') || text.startsWith(u'-')) ? 1 : 0;
    if (text.size() <= first)
        return std::nullopt;
    for (qsizetype i = first; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
    }
    bool inRange = false;
    // The digits were already checked, so only overflow fails here: "2147483648" leaves inRange
    // false.
    const int value = text.toInt(&inRange);
    return inRange ? std::optional<int>(value) : std::nullopt;
}

int strToInt(const QString &text)
{
    const std::optional<int> value = toInt32(text);
    if (!value)
        throw core::Failure(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return *value;
}

QString trim(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

} // namespace platform::text
