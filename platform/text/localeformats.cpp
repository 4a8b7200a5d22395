/*
 * Holds one process-wide copy of the regional formats, filled from the system on first use and
 * replaced by a ScopedLocaleFormats for as long as it lives. The long time is read without its
 * time-zone field, and the time separator is taken from that cleaned format.
 */
#include "platform/text/localeformats.h"

#include <QRegularExpression>

#include <optional>

namespace platform::text {

namespace {

std::optional<LocaleFormats> &current()
{
    static std::optional<LocaleFormats> formats;
    return formats;
}

// Qt's long time formats often end in a time zone field, which the program's times never carry.
QString withoutTimeZone(const QString &format)
{
    QString result;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == u'\'')
            quoted = !quoted;
        // Quote marks toggle quoting and are kept; only an unquoted 't' is dropped, and trimming
        // removes the blank it leaves, so "h:mm:ss t" gives "h:mm:ss".
        if (!quoted && c == u't')
            continue;
        result += c;
    }
    return result.trimmed();
}

// What stands between the hour field and the next field of a time format.
QString separatorOf(const QString &format)
{
    const qsizetype hour = format.indexOf(QRegularExpression(QStringLiteral("[hH]")));
    if (hour < 0)
        return QStringLiteral(":");
    qsizetype i = hour;
    while (i < format.size() && (format[i] == u'h' || format[i] == u'H'))
        ++i;
    QString separator;
    // Collects the non-letters after the hour run and drops quote marks, so "HH.mm.ss" gives ".".
    while (i < format.size() && !format[i].isLetter()) {
        if (format[i] != u'\'')
            separator += format[i];
        ++i;
    }
    return separator.isEmpty() ? QStringLiteral(":") : separator;
}

} // namespace

LocaleFormats LocaleFormats::fromSystem()
{
    const QLocale system = QLocale::system();
    LocaleFormats formats;
    formats.locale = system;
    formats.shortDate = system.dateFormat(QLocale::ShortFormat);
    formats.longTime = withoutTimeZone(system.timeFormat(QLocale::LongFormat));
    formats.timeSeparator = separatorOf(formats.longTime);
    return formats;
}

const LocaleFormats &localeFormats()
{
    auto &formats = current();
    if (!formats)
        formats = LocaleFormats::fromSystem();
    return *formats;
}

// localeFormats() fills the cache before it is copied, so the destructor always puts back a filled
// value.
ScopedLocaleFormats::ScopedLocaleFormats(LocaleFormats formats) : m_previous(localeFormats())
{
    current() = std::move(formats);
}

ScopedLocaleFormats::~ScopedLocaleFormats()
{
    current() = std::move(m_previous);
}

} // namespace platform::text
