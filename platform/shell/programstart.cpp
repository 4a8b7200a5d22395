#include "platform/shell/programstart.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTimer>

#include <utility>

#include <unistd.h>

namespace platform::shell {

namespace {

// A process that is let go, not killed, when its object goes while it still runs: Qt's kills it.
class ReleasedProcess : public QProcess
{
public:
    using QProcess::QProcess;
    ~ReleasedProcess() override
    {
        if (state() != NotRunning) {
            disconnect(this, nullptr, nullptr, nullptr);
            setProcessState(NotRunning);
        }
    }
    ReleasedProcess(const ReleasedProcess &) = delete;
    ReleasedProcess &operator=(const ReleasedProcess &) = delete;
};

} // namespace

void ProgramStart::launch(const QString &program, const QStringList &arguments, int settleMs, QObject *context,
                          Launcher::Failed failed)
{
    if (!QCoreApplication::instance()) {
        // No event loop to watch it from: started on its own, with nothing to tell.
        QProcess::startDetached(program, arguments);
        return;
    }
    auto *watch = new ProgramStart(settleMs, context, std::move(failed));
    watch->m_process->start(program, arguments);
}

ProgramStart::ProgramStart(int settleMs, QObject *context, Launcher::Failed failed)
    : QObject(QCoreApplication::instance()),
      m_process(new ReleasedProcess(this)),
      m_context(context),
      m_failed(std::move(failed))
{
    // As a program the user starts himself: his terminal's output, no input, and a session of its own, so that
    // a signal meant for this program (Ctrl+C in its terminal) does not end the browser.
    m_process->setProcessChannelMode(QProcess::ForwardedChannels);
    m_process->setStandardInputFile(QProcess::nullDevice());
    m_process->setChildProcessModifier([] { ::setsid(); });

    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;   // a crash is told by finished
        fail();
        deleteLater();
    });
    connect(m_process, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        if (!m_settled && (status == QProcess::CrashExit || exitCode != 0))
            fail();
        deleteLater();
    });
    QTimer::singleShot(settleMs, this, [this] { m_settled = true; });
}

void ProgramStart::fail()
{
    tellFailure(m_context, std::exchange(m_failed, {}));
}

} // namespace platform::shell
