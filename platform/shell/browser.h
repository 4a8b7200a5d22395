#pragma once

#include <QString>

namespace platform::shell {

// The program registered for HTML pages: the one named by the desktop entry that `xdg-mime` gives for
// text/html, or `xdg-open` when there is none.
QString htmlHandlerProgram();

// The program of a desktop entry's Exec key: its first word, with the entry's quoting and escapes
// undone. Empty when the entry has no Exec key in its [Desktop Entry] group.
QString programFromDesktopEntry(const QString &entryText);

// Opens a URL in the program registered for HTML pages. The URL is its one argument, never passed through
// a shell; a URL that starts with "-" would be read as an option and is not opened.
void openInBrowser(const QString &url);

} // namespace platform::shell
