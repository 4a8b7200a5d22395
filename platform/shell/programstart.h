#pragma once

#include "platform/shell/launcher.h"

#include <QObject>
#include <QPointer>

class QProcess;

namespace platform::shell {

// A program started for the user, watched while it has only just started: when it cannot be started, or ends
// with a crash or an exit status other than 0 before the settle time has passed, the failure is told once. A
// program still running then has started, and what it does later is its own affair. Nothing here waits for the
// program or ends it: it outlives this program.
class ProgramStart : public QObject
{
    Q_OBJECT

public:
    // Starts the program. The watch belongs to the application and goes when the program has ended.
    static void launch(const QString &program, const QStringList &arguments, int settleMs, QObject *context,
                       Launcher::Failed failed);

private:
    ProgramStart(int settleMs, QObject *context, Launcher::Failed failed);

    void fail();

    QProcess *m_process = nullptr;
    QPointer<QObject> m_context;
    Launcher::Failed m_failed;
    bool m_settled = false;
};

} // namespace platform::shell
