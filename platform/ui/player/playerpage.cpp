/*
 * Writes the three-line player page and reads the FLV path and title back out of such a page.
 * Writer and reader share the fixed texts below. Since nothing is escaped, the reader finds the
 * values by locating those fixed texts from the end of the line, not by any delimiter inside the
 * values.
 */
#include "platform/ui/player/playerpage.h"

#include "platform/core/failure.h"

#include <QSaveFile>

namespace platform::ui::player {

namespace {

const QString embedStart = QStringLiteral("<embed src=\"abPlayer.swf\" FlashVars=\"flvPath=");
const QString titleKey = QStringLiteral("&flvTitle=");
// The title every written page gives its movie; the reader takes whatever title stands on the
// page.
const QString movieTitle = QStringLiteral("Varnelo FLV Player");
// From the end of the FlashVars value to the plug-in page.
const QString movieSettings =
    QStringLiteral("\" quality=\"high\" bgcolor=\"#ffffff\" width=\"425\" height=\"350\" name=\"flv_demo\" "
                   "align=\"middle\" allowScriptAccess=\"sameDomain\" type=\"application/x-shockwave-flash\" "
                   "pluginspage=\"");

} // namespace

QStringList playerPageLines(const QString &flvPath, const QString &pluginPage)
{
    return {
        QStringLiteral("<body style=\"overflow:hidden;\"bgcolor=\"#FFFFFF\" topmargin=\"0\" leftmargin=\"0\">"),
        embedStart + flvPath + titleKey + movieTitle + movieSettings + pluginPage + QStringLiteral("\" />"),
        QStringLiteral("</body>"),
    };
}

void writeLines(const QString &fileName, const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8() + "\r\n";
    QSaveFile file(fileName);
    // Each step is checked, a short write included; only commit() puts the new bytes in place of
    // the old file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw platform::core::Failure(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
}

std::optional<FlashVars> flashVarsOfPage(const QByteArray &page)
{
    const QString text = QString::fromUtf8(page);
    const qsizetype firstEnd = text.indexOf(QStringLiteral("\r\n"));
    if (firstEnd < 0)
        return std::nullopt;
    const qsizetype lineStart = firstEnd + 2;
    if (!QStringView(text).mid(lineStart).startsWith(embedStart))
        return std::nullopt;
    // The path may hold line breaks of its own: the second line ends with the page's last line.
    const qsizetype lastLine = text.lastIndexOf(QStringLiteral("\r\n</body>\r\n"));
    // Without the closing lines, or with a match before the second line, the second line runs to
    // the end of the text.
    const qsizetype lineEnd = lastLine < lineStart ? text.size() : lastLine;
    const qsizetype pathStart = lineStart + embedStart.size();
    // Searched backwards from where each could start at the latest (a negative start counts from the end).
    const qsizetype settingsFrom = lineEnd - movieSettings.size();
    // Too short to hold even the title key before the settings; this also keeps the search start
    // from going negative, where lastIndexOf would count from the end.
    if (settingsFrom < pathStart + titleKey.size())
        return std::nullopt;
    const qsizetype settings = text.lastIndexOf(movieSettings, settingsFrom);
    if (settings < pathStart + titleKey.size())
        return std::nullopt;
    // The last key before the settings is taken, so any key text inside the path stays part of it.
    const qsizetype title = text.lastIndexOf(titleKey, settings - titleKey.size());
    if (title < pathStart)
        return std::nullopt;
    const qsizetype titleStart = title + titleKey.size();
    return FlashVars{text.mid(pathStart, title - pathStart), text.mid(titleStart, settings - titleStart)};
}

} // namespace platform::ui::player
