#pragma once

#include "platform/core/replaceable.h"

#include <QString>
#include <QStringList>

#include <functional>

class QObject;

namespace platform::shell {

// Starts programs for the program. Arguments go to the program as they are, one by one: never through a
// shell. The program starts real processes; tests install a recorder.
class Launcher
{
public:
    // Told, from the event loop, that a started program failed.
    using Failed = std::function<void()>;

    virtual ~Launcher() = default;

    // Starts the program and returns at once; the program is never ended from here, and outlives this one.
    // When it cannot be started, or ends with a failure while it has only just started, failed runs once,
    // later, from the event loop, unless context is gone by then.
    virtual void start(const QString &program, const QStringList &arguments, QObject *context, Failed failed) = 0;
    // Runs a program to its end and returns what it wrote to its standard output (empty when it could not
    // run or did not end within the time-out).
    virtual QByteArray runForOutput(const QString &program, const QStringList &arguments, int timeoutMs) = 0;
};

class ProcessLauncher : public Launcher
{
public:
    // How long a started program is watched: a failure within it is told; a program running after it has
    // started, whatever it does later.
    static constexpr int DefaultSettleMs = 5000;

    explicit ProcessLauncher(int settleMs = DefaultSettleMs) : m_settleMs(settleMs) {}

    void start(const QString &program, const QStringList &arguments, QObject *context, Failed failed) override;
    QByteArray runForOutput(const QString &program, const QStringList &arguments, int timeoutMs) override;

private:
    int m_settleMs;
};

// Runs failed from the event loop, unless context is gone by then; nothing without a context.
void tellFailure(QObject *context, Launcher::Failed failed);

// The launcher in use: the one installed last, or real processes.
inline Launcher &launcher()
{
    return platform::core::Replaceable<Launcher, ProcessLauncher>::current();
}

// Installs a launcher for as long as the object lives.
using ScopedLauncher = platform::core::Replaceable<Launcher, ProcessLauncher>::Scope;

} // namespace platform::shell
