#pragma once

#include <QString>

class QWidget;

namespace platform::ui {

// The application object's services: its title, the message loop, and the error handler that every failure a
// handler does not catch ends in.
class Application
{
public:
    Application() = delete;

    // The title is the caption of the error handler's boxes and of plain messages.
    static void setTitle(const QString &title);
    static QString title();

    // Runs the message loop until the main window is closed, even when other windows are still open.
    static int run(QWidget &mainWindow);

    // The text the error handler shows for a failure's message: a full stop is appended when the last
    // character sorts after ".".
    static QString errorText(const QString &message);

    // Shows a failure's message in an error box captioned with the title.
    static void handleException(const QString &message);

    // Shows a short confirmation in a plain box captioned with the title.
    static void showMessage(const QString &text);
};

} // namespace platform::ui
