/*
 * Starts programs as real processes, either handed to ProgramStart to be watched or run to their
 * end for their output.
 */
#include "platform/shell/launcher.h"

#include "platform/shell/programstart.h"

#include <QMetaObject>
#include <QObject>
#include <QProcess>

namespace platform::shell {

void ProcessLauncher::start(const QString &program, const QStringList &arguments, QObject *context, Failed failed)
{
    ProgramStart::launch(program, arguments, m_settleMs, context, std::move(failed));
}

QByteArray ProcessLauncher::runForOutput(const QString &program, const QStringList &arguments, int timeoutMs)
{
    QProcess process;
    process.start(program, arguments, QIODevice::ReadOnly);
    // Each wait gets the whole timeoutMs, so a run can take up to twice it.
    if (!process.waitForStarted(timeoutMs))
        return {};
    if (!process.waitForFinished(timeoutMs)) {
        // The killed process is waited for briefly so that it does not outlive the call.
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    // A crash or a nonzero exit code gives empty output, whatever was written.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

void tellFailure(QObject *context, Launcher::Failed failed)
{
    // Queued, so that the caller has done what follows the start before it hears of the failure.
    if (context && failed)
        QMetaObject::invokeMethod(context, std::move(failed), Qt::QueuedConnection);
}

} // namespace platform::shell
