/*
 * Renders dates and times in the program's own letter notation, walking the format once, field by
 * field. The short date, the long time and the ':' separator come from the shared locale formats.
 * Each field letter consumes a run of itself up to its own limit, and the last field letter
 * written decides whether an 'm' means month or minutes.
 */
#include "platform/text/datetimeformat.h"

#include "platform/text/localeformats.h"

namespace platform::text {

namespace {

QString padded(int value, int width)
{
    return QString::number(value).rightJustified(width, u'0');
}

// Length of the run of `letter` starting at `i`, at most `limit`.
qsizetype runLength(const QString &format, qsizetype i, QChar letter, qsizetype limit)
{
    // Stops at the format's end, at another character or at the limit, so "ddd" is read as "dd"
    // and then "d".
    qsizetype n = 0;
    while (i + n < format.size() && format[i + n] == letter && n < limit)
        ++n;
    return n;
}

} // namespace

QString formatShortDate(const QDate &date)
{
    const LocaleFormats &formats = localeFormats();
    return formats.locale.toString(date, formats.shortDate);
}

QString formatShortDate(const QDateTime &value)
{
    return formatShortDate(value.date());
}

QString formatLongTime(const QTime &time)
{
    const LocaleFormats &formats = localeFormats();
    return formats.locale.toString(time, formats.longTime);
}

QString formatDateTime(const QString &format, const QDateTime &value)
{
    const QDate date = value.date();
    const QTime time = value.time();
    QString out;
    QChar lastField;   // the letter of the last field written; an 'm' right after an hour is the minutes
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format[i];
        qsizetype n = 1;
        if (c == u'd') {
            n = runLength(format, i, c, 2);
            out += n == 2 ? padded(date.day(), 2) : QString::number(date.day());
        } else if (c == u'm') {
            n = runLength(format, i, c, 2);
            // Example: in "hh:mm" the ':' is no field letter, so lastField is still 'h' and 9:05
            // gives the minutes "05"; in "dd.mm" the same 'm' gives the month.
            const int part = lastField == u'h' ? time.minute() : date.month();
            out += n == 2 ? padded(part, 2) : QString::number(part);
        } else if (c == u'y') {
            n = runLength(format, i, c, 4);
            // Three or four 'y' give the four-digit year and one or two give its last two digits,
            // so 2024 becomes "2024" or "24".
            out += n >= 3 ? padded(date.year(), 4) : padded(date.year() % 100, 2);
        } else if (c == u'h') {
            n = runLength(format, i, c, 2);
            out += n == 2 ? padded(time.hour(), 2) : QString::number(time.hour());
        } else if (c == u's') {
            n = runLength(format, i, c, 2);
            out += n == 2 ? padded(time.second(), 2) : QString::number(time.second());
        } else if (c == u'z') {
            n = runLength(format, i, c, 3);
            out += n == 3 ? padded(time.msec(), 3) : QString::number(time.msec());
        } else if (c == u'c') {
            out += formatShortDate(date);
            if (time.hour() != 0 || time.minute() != 0 || time.second() != 0)
                out += u' ' + formatLongTime(time);
        } else if (c == u':') {
            out += localeFormats().timeSeparator;
        } else {
            // Letters outside the field set, such as 'a', are copied as they stand.
            out += c;
        }
        if (c.isLetter() && QStringView(u"dmyhszc").contains(c))
            lastField = c;
        i += n;
    }
    return out;
}

} // namespace platform::text
