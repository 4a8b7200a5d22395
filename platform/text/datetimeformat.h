#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace platform::text {

// The program's own date/time notation (not Qt's):
//   dd day, mm month (minutes when the last letter field before it was an hour field), yyyy year,
//   hh hour 00-23, ss seconds, zzz milliseconds, ':' the locale's time separator,
//   "c" alone: the short date, then a blank and the long time unless the time is exactly 00:00:00.
// Every other character stands for itself.
QString formatDateTime(const QString &format, const QDateTime &value);

// The date in the user's short date format.
QString formatShortDate(const QDate &date);
QString formatShortDate(const QDateTime &value);

// The time in the user's long time format.
QString formatLongTime(const QTime &time);

} // namespace platform::text
