#pragma once

#include "platform/shell/launcher.h"

#include <QString>

class QObject;

namespace platform::shell {

// Opens a URL in the program registered for HTML pages: the command of the desktop entry that `xdg-mime`
// names for text/html (see execCommand), or `xdg-open` when there is none. The URL is exactly one argument
// and never passes through a shell; a URL that starts with "-" would be read as an option and is not opened.
// The registered program is looked up on the first call only: the lookup runs a program and waits for it.
// Returns at once. When nothing opens the URL (it is refused, or the program cannot be started, or it fails
// as soon as it has started) cannotOpen runs once, later, from the event loop, unless context is gone by then.
void openInBrowser(const QString &url, QObject *context = nullptr, Launcher::Failed cannotOpen = {});

// Makes the next openInBrowser look the registered program up again.
void forgetRegisteredBrowser();

} // namespace platform::shell
