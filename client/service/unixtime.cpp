/*
 * Converts a signed 32-bit count of seconds since the Unix epoch into a UTC date-time.
 */
#include "client/service/unixtime.h"

#include <QTimeZone>

namespace client::service {

QDateTime UnixToDateTime(qint32 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
}

} // namespace client::service
