#include "platform/ui/application.h"

#include "platform/ui/messagesink.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace platform::ui {

namespace {

QString applicationTitle;

// Ends the loop once the main window has been closed. The check runs after the close has been decided,
// so a close that the window refuses leaves the program running.
class MainWindowCloseWatcher : public QObject
{
public:
    explicit MainWindowCloseWatcher(QWidget &window) : QObject(&window), m_window(&window)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Close) {
            QTimer::singleShot(0, this, [this] {
                // exit() rather than quit(): quit() would first ask every other window to close, and
                // one that refused would keep the program running.
                if (m_window && !m_window->isVisible())
                    QCoreApplication::exit(0);
            });
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
};

} // namespace

void Application::setTitle(const QString &title)
{
    applicationTitle = title;
}

QString Application::title()
{
    return applicationTitle;
}

int Application::run(QWidget &mainWindow)
{
    QApplication::setQuitOnLastWindowClosed(false);
    new MainWindowCloseWatcher(mainWindow);   // owned by the window
    mainWindow.show();
    return QApplication::exec();
}

QString Application::errorText(const QString &message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void Application::handleException(const QString &message)
{
    messageSink().errorBox(applicationTitle, errorText(message));
}

void Application::showMessage(const QString &text)
{
    messageSink().plainBox(applicationTitle, text);
}

} // namespace platform::ui
