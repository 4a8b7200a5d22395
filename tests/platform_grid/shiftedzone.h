#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace gridtest {

// Dates are checked in a zone far from UTC, with a part of an hour in its offset, unless the run names a
// zone of its own. Called before the application object exists, so that every date read sees it.
inline void useShiftedZoneUnlessNamed()
{
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", QByteArrayLiteral("Asia/Kathmandu"));
}

} // namespace gridtest
