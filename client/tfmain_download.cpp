#include "client/tfmain.h"

#include "client/list/listslots.h"
#include "client/service/flvdownload.h"
#include "client/service/serviceurls.h"
#include "client/windows/tfplayer.h"
#include "platform/core/failure.h"
#include "platform/net/download/downloader.h"
#include "platform/net/navigator.h"
#include "platform/ui/application.h"
#include "platform/ui/listview/listview.h"
#include "platform/ui/loop/messageloop.h"
#include "platform/ui/player/flvpageview.h"
#include "platform/ui/player/playerpage.h"

#include <QPlainTextEdit>

namespace client {

// Downloading a video and playing a local file.

namespace {

using platform::net::Navigator;
using platform::ui::loop::processMessages;
using platform::ui::loop::processMessagesUntil;

// Both waits sleep between messages; these limits only end a wait that nothing would end otherwise. The
// navigator gives up on its own after its time-out, well inside the second.
constexpr int StopWaitMs = 30000;
constexpr int NavigationWaitMs = 60000;

// Holds a flag for as long as it lives.
class FlagHeld
{
public:
    explicit FlagHeld(bool &flag) : m_flag(flag) { m_flag = true; }
    ~FlagHeld() { m_flag = false; }
    FlagHeld(const FlagHeld &) = delete;
    FlagHeld &operator=(const FlagHeld &) = delete;

private:
    bool &m_flag;
};

void selectVideoFirst()
{
    platform::ui::Application::showMessage(QStringLiteral("Select Video First"));
}

} // namespace

void TfMain::btndownClick(QObject *)
{
    // A click inside one of this command's own waits would start a second run that reads the first one's
    // navigation and fights it over Down1: it is left alone.
    if (m_downloadStarting)
        return;
    if (lv->firstSelected() < 0) {
        selectVideoFirst();
        return;
    }
    SD.setFilter(QStringLiteral("*.flv"));
    SD.setFileName(QString());
    if (!SD.execute())
        return;
    const QString chosen = SD.fileName();
    const FlagHeld starting(m_downloadStarting);

    Down1->stop();
    processMessages();
    processMessages();
    if (!processMessagesUntil([this] { return !Down1->isBusy(); }, StopWaitMs))
        throw platform::core::Failure(QStringLiteral("The running download does not stop"));

    // The waits let other commands run: a list request may have emptied the list meanwhile.
    const int item = lv->firstSelected();
    if (item < 0) {
        selectVideoFirst();
        return;
    }
    const QString videoId = lv->slot(item, list::SlotVideoId);
    const service::ServiceUrls urls(Settings);

    // The navigator is Loading when navigate returns, so the wait ends with this navigation, never on the
    // address of an earlier one.
    Web1->navigate(urls.player(videoId));
    if (!processMessagesUntil([this] { return Web1->readyState() == Navigator::ReadyState::Complete; },
                              NavigationWaitMs)) {
        Web1->stop();
        throw platform::core::Failure(QStringLiteral("The video's player page does not answer"));
    }
    if (!Web1->errorText().isEmpty())
        throw platform::core::Failure(Web1->errorText());
    const auto value = service::downloadValue(Web1->locationUrl());
    if (!value)
        throw platform::core::Failure(QStringLiteral("Download value not found"));

    Down1->setUrl(urls.videoFile(videoId, *value));
    const service::FlvTarget target = service::flvTarget(chosen);
    Down1->setLocalFolder(target.localFolder);
    Down1->setLocalFile(target.localFile);
    Down1->start();
}

void TfMain::btnflvClick(QObject *)
{
    Od.setFileName(QString());
    Od.setFilter(QStringLiteral("*.flv"));
    if (!Od.execute())
        return;
    const QStringList lines = platform::ui::player::playerPageLines(Od.fileName());
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    const QString page = AppPath + QStringLiteral("flvply.htm");
    platform::ui::player::writeLines(page, lines);

    // Owned by the application: it lives until the user closes it, whatever happens to this window.
    windows::fPlayer = new windows::TfPlayer();
    windows::fPlayer->Web1->navigate(page);
    windows::fPlayer->show();
}

} // namespace client
