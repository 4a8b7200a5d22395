#include "platform/shell/browser.h"

#include "platform/shell/launcher.h"

#include <QFile>
#include <QStandardPaths>
#include <QStringList>

namespace platform::shell {

namespace {

const QString FallbackOpener = QStringLiteral("xdg-open");
constexpr int QueryTimeoutMs = 3000;

// The value of the Exec key of the [Desktop Entry] group, as written.
QString execValue(const QString &entryText)
{
    bool inEntryGroup = false;
    const QStringList lines = entryText.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inEntryGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inEntryGroup || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0 && line.left(equals).trimmed() == QLatin1String("Exec"))
            return line.mid(equals + 1).trimmed();
    }
    return {};
}

// Undoes the escapes of a desktop entry's string values.
QString unescapeValue(const QString &value)
{
    QString result;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            result += c;
            continue;
        }
        const QChar next = value.at(++i);
        switch (next.unicode()) {
        case 's': result += QLatin1Char(' '); break;
        case 'n': result += QLatin1Char('\n'); break;
        case 't': result += QLatin1Char('\t'); break;
        case 'r': result += QLatin1Char('\r'); break;
        case '\\': result += QLatin1Char('\\'); break;
        default: result += QLatin1Char('\\'); result += next; break;   // left for the quoting rules
        }
    }
    return result;
}

// The first word of an Exec command line, by its quoting rules.
QString firstWord(const QString &commandLine)
{
    QString word;
    bool quoted = false;
    qsizetype i = 0;
    while (i < commandLine.size() && commandLine.at(i).isSpace())
        ++i;
    for (; i < commandLine.size(); ++i) {
        const QChar c = commandLine.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                quoted = false;
            } else if (c == QLatin1Char('\\') && i + 1 < commandLine.size()) {
                word += commandLine.at(++i);
            } else {
                word += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c.isSpace()) {
            break;
        } else if (c == QLatin1Char('\\') && i + 1 < commandLine.size()) {
            word += commandLine.at(++i);
        } else {
            word += c;
        }
    }
    return word;
}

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

} // namespace

QString programFromDesktopEntry(const QString &entryText)
{
    return firstWord(unescapeValue(execValue(entryText)));
}

QString htmlHandlerProgram()
{
    const QString desktopId = QString::fromUtf8(
        launcher().runForOutput(QStringLiteral("xdg-mime"),
                                {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/html")},
                                QueryTimeoutMs)).trimmed();
    // Only a plain file name is looked up: the answer comes from outside.
    if (desktopId.isEmpty() || desktopId.contains(QLatin1Char('/')) || !desktopId.endsWith(QLatin1String(".desktop")))
        return FallbackOpener;
    QFile entry(desktopEntryPath(desktopId));
    if (entry.fileName().isEmpty() || !entry.open(QIODevice::ReadOnly))
        return FallbackOpener;
    const QString program = programFromDesktopEntry(QString::fromUtf8(entry.readAll()));
    return program.isEmpty() ? FallbackOpener : program;
}

void openInBrowser(const QString &url)
{
    if (url.startsWith(QLatin1Char('-')))
        return;
    launcher().startDetached(htmlHandlerProgram(), {url});
}

} // namespace platform::shell
