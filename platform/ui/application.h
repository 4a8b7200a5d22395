#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace platform::ui {

// The application object's services: its title, the message loop, processing waiting messages on demand,
// and the error handler that every failure a handler does not catch ends in.
class Application
{
public:
    Application() = delete;

    // The title is the caption of the error handler's boxes and of plain messages.
    static void setTitle(const QString &title);
    static QString title();

    // Runs the message loop until the main window is closed, even when other windows are still open.
    static int run(QWidget &mainWindow);

    // Processes the messages waiting now, once. Handlers may run nested inside it.
    static void processMessages();

    // The text the error handler shows for a failure's message: a full stop is appended when the last
    // character sorts after ".".
    static QString errorText(const QString &message);

    // Shows a failure's message in an error box captioned with the title.
    static void handleException(const QString &message);

    // Shows a short confirmation in a plain box captioned with the title.
    static void showMessage(const QString &text);
};

// Calls a function inside every processMessages() for as long as the object lives; tests use it to act
// at an exact point of a running command. The function gets the number of the call, counting from 1.
class ScopedProcessMessagesHook
{
public:
    explicit ScopedProcessMessagesHook(std::function<void(int)> hook);
    ~ScopedProcessMessagesHook();
    ScopedProcessMessagesHook(const ScopedProcessMessagesHook &) = delete;
    ScopedProcessMessagesHook &operator=(const ScopedProcessMessagesHook &) = delete;

private:
    std::function<void(int)> m_previous;
    int m_previousCount;
};

} // namespace platform::ui
