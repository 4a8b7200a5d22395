#include "client/service/settings.h"
#include "client/tfmain.h"
#include "client/windows/tfcomment.h"
#include "client/windows/tfsettings.h"
#include "client/windows/tfuser.h"
#include "platform/text/localeformats.h"
#include "platform/ui/application.h"

#include <QApplication>

#include <memory>

namespace client {

// Starts the program: the title, the four windows that live as long as it does (the main window first,
// so that the start-up page and the database are dealt with before the others exist), and the message
// loop, which ends when the main window is closed.
int ProgramMain(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // The system's date, time and number formats are captured once at start rather than at their first use,
    // so every part of the program sees the formats it started with.
    platform::text::localeFormats();
    const service::ClientSettings settings = service::ClientSettings::fromEnvironment();
    platform::ui::Application::setTitle(QStringLiteral("www.Klipora :)"));

    const auto mainWindow = std::make_unique<TfMain>(settings);
    fMain = mainWindow.get();
    const auto settingsWindow = std::make_unique<windows::TfSettings>();
    windows::fSettings = settingsWindow.get();
    const auto commentWindow = std::make_unique<windows::TfComment>();
    windows::fComment = commentWindow.get();
    const auto userWindow = std::make_unique<windows::TfUser>();
    windows::fUser = userWindow.get();

    const int result = platform::ui::Application::run(*mainWindow);

    windows::fUser = nullptr;
    windows::fComment = nullptr;
    windows::fSettings = nullptr;
    fMain = nullptr;
    return result;
}

} // namespace client

int main(int argc, char *argv[])
{
    return client::ProgramMain(argc, argv);
}
