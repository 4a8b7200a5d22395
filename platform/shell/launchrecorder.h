#pragma once

#include "platform/shell/launcher.h"

#include <QHash>
#include <QList>

namespace platform::shell {

// A launcher for tests: records each start and starts nothing, and every start succeeds; a run answers with
// the output set for its program (nothing by default).
class LaunchRecorder : public Launcher
{
public:
    struct Start
    {
        QString program;
        QStringList arguments;
    };

    void start(const QString &program, const QStringList &arguments, QObject *, Failed) override
    {
        starts.append({program, arguments});
    }
    QByteArray runForOutput(const QString &program, const QStringList &arguments, int) override
    {
        runs.append({program, arguments});
        return outputs.value(program);
    }

    QList<Start> starts;
    QList<Start> runs;
    QHash<QString, QByteArray> outputs;
};

// Records the launches for as long as it lives.
using ScopedLaunchRecorder = platform::core::ScopedRecorder<LaunchRecorder, ScopedLauncher>;

} // namespace platform::shell
