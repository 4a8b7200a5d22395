#include "client/service/unixtime.h"

#include <QTimeZone>

QDateTime UnixToDateTime(qint32 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
}
