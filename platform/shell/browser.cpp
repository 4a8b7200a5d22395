#include "platform/shell/browser.h"

#include "platform/shell/desktopentry.h"
#include "platform/shell/launcher.h"

#include <QFile>
#include <QStandardPaths>
#include <QStringList>

#include <optional>
#include <utility>

namespace platform::shell {

namespace {

const QString FallbackOpener = QStringLiteral("xdg-open");
constexpr int QueryTimeoutMs = 3000;

QString desktopEntryPath(const QString &desktopId)
{
    QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktopId);
    // An id "a-b.desktop" may also stand for "a/b.desktop".
    if (path.isEmpty() && desktopId.contains(QLatin1Char('-'))) {
        QString nested = desktopId;
        nested.replace(nested.indexOf(QLatin1Char('-')), 1, QLatin1Char('/'));
        path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, nested);
    }
    return path;
}

// The Exec value of the desktop entry registered for text/html; empty when there is none.
QString lookUpRegisteredExec()
{
    const QString desktopId = QString::fromUtf8(
        launcher().runForOutput(QStringLiteral("xdg-mime"),
                                {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/html")},
                                QueryTimeoutMs)).trimmed();
    // Only a plain file name is looked up: the answer comes from outside.
    if (desktopId.isEmpty() || desktopId.contains(QLatin1Char('/')) || !desktopId.endsWith(QLatin1String(".desktop")))
        return {};
    QFile entry(desktopEntryPath(desktopId));
    if (entry.fileName().isEmpty() || !entry.open(QIODevice::ReadOnly))
        return {};
    return desktopEntryExec(QString::fromUtf8(entry.readAll()));
}

// The registered program does not change while the program runs, and asking costs a wait on every click.
std::optional<QString> &registeredExec()
{
    static std::optional<QString> exec;
    return exec;
}

} // namespace

void openInBrowser(const QString &url, QObject *context, Launcher::Failed cannotOpen)
{
    if (url.startsWith(QLatin1Char('-'))) {
        tellFailure(context, std::move(cannotOpen));
        return;
    }
    std::optional<QString> &exec = registeredExec();
    if (!exec)
        exec = lookUpRegisteredExec();
    QStringList command = execCommand(*exec, url);
    if (command.isEmpty())
        command = QStringList{FallbackOpener, url};
    const QString program = command.takeFirst();
    launcher().start(program, command, context, std::move(cannotOpen));
}

void forgetRegisteredBrowser()
{
    registeredExec().reset();
}

} // namespace platform::shell
