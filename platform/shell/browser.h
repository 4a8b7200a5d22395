#pragma once

#include <QString>

namespace platform::shell {

// Opens a URL in the program registered for HTML pages: the command of the desktop entry that `xdg-mime`
// names for text/html (see execCommand), or `xdg-open` when there is none. The URL is exactly one argument
// and never passes through a shell; a URL that starts with "-" would be read as an option and is not opened.
// The registered program is looked up on the first call only: the lookup runs a program and waits for it.
void openInBrowser(const QString &url);

// Makes the next openInBrowser look the registered program up again.
void forgetRegisteredBrowser();

} // namespace platform::shell
