/*
 * Reads a signed 32-bit count of seconds since the Unix epoch as a UTC date-time.
 */
#include "client/list/unixtime.h"

#include <QTimeZone>

QDateTime UnixToDateTime(qint32 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
}
