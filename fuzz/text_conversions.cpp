// Outside text read as an integer (answer fields, typed numbers) and trimmed.
// Properties: toInt32 and strToInt agree with a reference reader of the UTF-8 text (an optional sign, then one or
// more decimal digits and nothing else, within 32 bits); strToInt's failure names the text whole. trim leaves a
// piece of the text that starts and ends with a character above code 32, everything cut away being code 32 or
// less, and trimming again changes nothing.
#include "fuzz/support/fuzzcheck.h"
#include "fuzz/support/fuzzinput.h"
#include "platform/core/failure.h"
#include "platform/text/conversions.h"

#include <charconv>
#include <cstdint>

using namespace platform::text;

namespace {

std::optional<int> referenceInt(const QByteArray &utf8)
{
    std::string_view text(utf8.constData(), size_t(utf8.size()));
    std::string digits;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        if (text.front() == '-')
            digits += '-';
        text.remove_prefix(1);
    }
    // from_chars takes a "-" of its own: only digits may follow the sign.
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return std::nullopt;
    digits += text;
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

void checkInteger(const QString &text)
{
    const std::optional<int> expected = referenceInt(text.toUtf8());
    const std::optional<int> value = toInt32(text);
    FUZZ_CHECK(value == expected, text + QStringLiteral(" read as ")
                   + (value ? QString::number(*value) : QStringLiteral("nothing")));
    try {
        const int converted = strToInt(text);
        FUZZ_CHECK(expected && converted == *expected, text);
    } catch (const platform::core::Failure &failure) {
        FUZZ_CHECK(!expected, text);
        FUZZ_CHECK(failure.message() == u'\'' + text + QStringLiteral("' is not a valid integer value"),
                   failure.message());
    }
}

void checkTrim(const QString &text)
{
    const QString trimmed = trim(text);
    const qsizetype begin = text.indexOf(trimmed);
    FUZZ_CHECK(begin >= 0, trimmed);
    if (trimmed.isEmpty()) {
        for (const QChar c : text)
            FUZZ_CHECK(c.unicode() <= 32, text);
        return;
    }
    FUZZ_CHECK(trimmed.front().unicode() > 32 && trimmed.back().unicode() > 32, trimmed);
    // The first character above 32 starts the piece, so it is the first place the piece occurs.
    for (qsizetype i = 0; i < begin; ++i)
        FUZZ_CHECK(text[i].unicode() <= 32, text);
    for (qsizetype i = begin + trimmed.size(); i < text.size(); ++i)
        FUZZ_CHECK(text[i].unicode() <= 32, text);
    FUZZ_CHECK(trim(trimmed) == trimmed, trimmed);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzzing::text(data, size);
    checkInteger(text);
    checkTrim(text);
    return 0;
}
