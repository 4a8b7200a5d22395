#pragma once

#include "platform/core/replaceable.h"

#include <QString>
#include <QStringList>

namespace platform::shell {

// Starts programs for the program. Arguments go to the program as they are, one by one: never through a
// shell. The program starts real processes; tests install a recorder.
class Launcher
{
public:
    virtual ~Launcher() = default;

    // Starts the program detached; the outcome is not reported.
    virtual void startDetached(const QString &program, const QStringList &arguments) = 0;
    // Runs a program to its end and returns what it wrote to its standard output (empty when it could not
    // run or did not end within the time-out).
    virtual QByteArray runForOutput(const QString &program, const QStringList &arguments, int timeoutMs) = 0;
};

class ProcessLauncher : public Launcher
{
public:
    void startDetached(const QString &program, const QStringList &arguments) override;
    QByteArray runForOutput(const QString &program, const QStringList &arguments, int timeoutMs) override;
};

// The launcher in use: the one installed last, or real processes.
inline Launcher &launcher()
{
    return platform::core::Replaceable<Launcher, ProcessLauncher>::current();
}

// Installs a launcher for as long as the object lives.
using ScopedLauncher = platform::core::Replaceable<Launcher, ProcessLauncher>::Scope;

} // namespace platform::shell
