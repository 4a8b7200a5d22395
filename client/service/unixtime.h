#pragma once

#include <QDateTime>

namespace client::service {

// Seconds since 1970-01-01 00:00 as a date-time with no time zone applied (held as UTC).
QDateTime UnixToDateTime(qint32 seconds);

} // namespace client::service
