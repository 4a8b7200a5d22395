#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace bench {

// The benchmarks show their windows offscreen unless QT_QPA_PLATFORM names another platform (xcb under
// xvfb-run, say); called before the application object is made.
inline void offscreenUnlessSet()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace bench
