#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform::ui::player {

// Where the page sends a browser that lacks the Flash plug-in.
inline const QString defaultPluginPage = QStringLiteral("http://www.macromedia.com/go/getflashplayer");

// The three lines of the player page that plays flvPath. The path goes in exactly as given: no escaping of
// backslashes, blanks, quotes, "&" or anything else.
QStringList playerPageLines(const QString &flvPath, const QString &pluginPage = defaultPluginPage);

// Writes lines to a file, each followed by CR LF, the last included, as UTF-8; an existing file is replaced
// whole. Throws platform::core::Failure when the file cannot be written, and then leaves an existing one as it was.
void writeLines(const QString &fileName, const QStringList &lines);

// What a player page passes to its movie, read as written (the page escapes nothing).
struct FlashVars
{
    QString flvPath;
    QString flvTitle;

    friend bool operator==(const FlashVars &, const FlashVars &) = default;
};

// The values on a player page's second line: the path stands between the embed's fixed start and the last
// "&flvTitle=" before the movie's fixed settings, the title between that and the settings. Since nothing is
// escaped, the path may hold anything, those texts included. Nothing when the page is no player page.
std::optional<FlashVars> flashVarsOfPage(const QByteArray &page);

} // namespace platform::ui::player
