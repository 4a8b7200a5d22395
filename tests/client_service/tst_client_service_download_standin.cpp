#include "mainwindowfixture.h"

#include "client/windows/tfplayer.h"
#include "platform/net/download/downloader.h"
#include "platform/net/navigator.h"
#include "platform/ui/barbutton.h"
#include "platform/ui/dialogrecorder.h"
#include "platform/ui/download/progressbar.h"
#include "platform/ui/guard.h"
#include "platform/ui/listview/listview.h"
#include "platform/ui/loop/messageloop.h"
#include "platform/ui/player/flvpageview.h"
#include "platform/ui/player/moviecontrols.h"
#include "platform/ui/player/playerpage.h"
#include "standin/flvfile.h"
#include "standin/standinserver.h"
#include "standin/syntheticbody.h"
#include "tests/support/testfiles.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <vector>

using platform::net::download::Status;

// Downloading a video and playing a local file, from the window's buttons, against the stand-in on 127.0.0.1.
class TestDownloadStandin : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        server = std::make_unique<standin::StandinServer>();
        server->setCatalogue(4, 7);
        QVERIFY(server->start());
        f = std::make_unique<MainWindowFixture>(server->serviceHost(), MainWindowFixture::Downloads::Network);
        dialogs = std::make_unique<platform::ui::ScopedDialogRecorder>();
        // The shorter reconnect and time-out keep a failing transfer from holding a test for long.
        quick(*f->window().Down1);
        listCatalogue();
        // The log is cleared here, so `served()` and `requests()` later count only what the test
        // itself caused.
        server->clearRequests();
    }
    void cleanup()
    {
        // The recorder goes before the fixture, since the recorders must be restored in the
        // reverse order of their making.
        dialogs.reset();
        f.reset();
        server.reset();
        m_folder.reset();
    }

    void savesTheServedBytes_data();
    void savesTheServedBytes();
    void errorAnswerSavesNothing();
    void failureReasonBesideTheBar_data();
    void failureReasonBesideTheBar();
    void noDownloadValueStartsNothing();
    void noSelection();
    void cancelledSaveLeavesTheRunningDownload();
    void selectionGoneDuringTheWait();
    void secondClickInsideTheWaitIsIgnored();
    void secondDownloadStopsTheFirst();
    void stalledPlayerPageWaitSleepsAndEnds();
    void playWritesThePage();
    void twoPlaysTwoWindows();
    void playerWindowPausesAndPlays();
    void playerWindowNamesAFileItCannotPlay();
    void unwritablePageOpensNoWindow();

private:
    static void quick(platform::net::download::Downloader &d)
    {
        d.setReconnectAfter(100);
        d.setTimeOut(3000);
    }
    // Adds each catalogue video through `Vekle`, with its index as `No`. The tests rely on list
    // item i being catalogue video i when they compare ids and FLV bytes.
    void listCatalogue()
    {
        TfMain &w = f->window();
        const auto catalogue = server->catalogue();
        for (int i = 0; i < catalogue->size(); ++i) {
            Video v;
            v.title = catalogue->video(i).title;
            v.id = catalogue->video(i).id;
            v.No = QString::number(i);
            w.Vekle(v);
        }
    }
    void select(int item) { f->window().lv->setSelected(item); }
    // The answer is queued before the click because the click asks for a file name right away. An
    // empty string answers as a cancelled dialog.
    void download(const QString &chosen)
    {
        dialogs->fileAnswers.append(chosen);
        f->window().btndown->click();
    }
    bool finishes()
    {
        // Pumps messages until the downloader is no longer busy, giving up after the 20000 limit
        // and then returning false.
        return platform::ui::loop::processMessagesUntil([this] { return !f->window().Down1->isBusy(); }, 20000);
    }
    QList<standin::RecordedRequest> served(const QByteArray &path) const
    {
        QList<standin::RecordedRequest> result;
        for (const auto &request : server->requests()) {
            // A path ending in '/' matches as a prefix, so "/v/" collects every player-page
            // request; any other path must match exactly.
            if (request.path() == path || (path.endsWith('/') && request.path().startsWith(path)))
                result.append(request);
        }
        return result;
    }
    QString file(const QString &name) const { return folder().filePath(name); }
    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static QByteArray headerOf(const standin::RecordedRequest &request, const QByteArray &name)
    {
        // Header names are matched case-insensitively, and the first match wins; an absent header
        // gives empty bytes.
        for (const auto &header : request.headers) {
            if (header.first.compare(name, Qt::CaseInsensitive) == 0)
                return header.second;
        }
        return {};
    }
    // Joining the error boxes with '|' lets one comparison check both their count and their texts.
    QString errors() const { return f->boxes.errors().join('|'); }

    const QTemporaryDir &folder() const { return *m_folder; }

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<standin::StandinServer> server;
    std::unique_ptr<MainWindowFixture> f;
    std::unique_ptr<platform::ui::ScopedDialogRecorder> dialogs;
};

void TestDownloadStandin::savesTheServedBytes_data()
{
    // A size of zero serves the catalogue's own FLV; any other size serves a synthetic body of
    // that many bytes. For example, 3 << 20 is 3145728 bytes and 1 << 20 is 1048576.
    QTest::addColumn<qint64>("size"); // 0: the video's own small FLV
    QTest::addColumn<bool>("gzip");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("saved");

    // The chosen name "clip" lacks a suffix, so ".flv" is added to it.
    QTest::newRow("small FLV, suffix added") << qint64(0) << false << "clip" << "clip.flv";
    QTest::newRow("ranges on two threads") << qint64(3 << 20) << false << "big.flv" << "big.flv";
    QTest::newRow("gzip decoded") << qint64(1 << 20) << true << "zipped.flv" << "zipped.flv";
    QTest::newRow("blanks, quotes, & and other letters")
        << qint64(0) << false << "a b \"q\" & ğü.flv" << "a b \"q\" & ğü.flv";
}

void TestDownloadStandin::savesTheServedBytes()
{
    QFETCH(qint64, size);
    QFETCH(bool, gzip);
    QFETCH(QString, chosen);
    server->setVideoSize(size);
    server->setGzip(gzip);
    select(2);
    download(file(chosen));
    QVERIFY2(finishes(), qPrintable(errors()));

    TfMain &w = f->window();
    QCOMPARE(errors(), QString());
    // Exactly one save dialog is expected, filtered to *.flv, with no name filled in.
    QCOMPARE(dialogs->fileRequests.size(), 1);
    QVERIFY(dialogs->fileRequests[0].save);
    QCOMPARE(dialogs->fileRequests[0].filter, QStringLiteral("*.flv"));
    QCOMPARE(dialogs->fileRequests[0].fileName, QString());
    const QString id = server->catalogue()->video(2).id;
    // Qt's network layer may send a GET once more on a fresh connection when a kept one was closed under it, so the
    // player path counts as asked once it was asked at all.
    QVERIFY(!served("/v/" + id.toUtf8()).isEmpty());
    const auto videos = served("/get_video");
    QVERIFY(!videos.isEmpty());
    // Every video request, retries included, must carry the video's id, the server's token for it
    // as `t`, and the fixed User-Agent.
    for (const auto &request : videos) {
        QCOMPARE(request.query("video_id"), id);
        QCOMPARE(request.query("t"), server->downloadToken(id));
        QCOMPARE(headerOf(request, "User-Agent"), QByteArray("Clever Internet Suite"));
    }
    QFETCH(QString, saved);
    // Listing hidden files too proves that no part or temporary file is left beside the saved one.
    QCOMPARE(QDir(folder().path()).entryList(QDir::Files | QDir::Hidden), QStringList({saved}));
    const QByteArray expected = size > 0 ? standin::SyntheticBody::bytes(0, size) : server->catalogue()->flv(2);
    QVERIFY(readFile(file(saved)) == expected);
    QCOMPARE(w.Down1->status(), Status::Success);
    QCOMPARE(w.clProgressBar1->status(), Status::Success);
    QVERIFY(w.clProgressBar1->totalDone() > 0);
    QCOMPARE(w.clProgressBar1->totalDone(), w.clProgressBar1->totalTotal()); // full, in bytes as sent
}

// An error answer ends red and leaves nothing under the chosen name, neither the error page nor a part.
void TestDownloadStandin::errorAnswerSavesNothing()
{
    // The server answers 404 on `/get_video`, so the transfer itself fails after the player page
    // was read.
    server->addFault(*standin::FaultRule::parse("status:404@/get_video"));
    select(1);
    download(file("clip.flv"));
    QVERIFY(finishes());
    TfMain &w = f->window();
    QCOMPARE(w.Down1->status(), Status::Failed);
    QCOMPARE(w.clProgressBar1->status(), Status::Failed);
    QCOMPARE(QDir(folder().path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(errors(), QString()); // the bar tells it, as it tells every end of a transfer
}

void TestDownloadStandin::failureReasonBesideTheBar_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<qint64>("videoSize");
    QTest::addColumn<QString>("reason");

    QTest::newRow("404") << "status:404@/get_video" << qint64(0) << "The service answered 404";
    // 1 << 59 is 576460752303423488 bytes, more than any disk holds, so the download fails for
    // lack of room.
    QTest::newRow("no room") << "" << (qint64(1) << 59) << "There is no room for the file";
}

// A failed download keeps the bar red and says why beside it, on the bottom bar, and in the bar's tooltip, until
// the next download starts.
void TestDownloadStandin::failureReasonBesideTheBar()
{
    QFETCH(QString, fault);
    QFETCH(qint64, videoSize);
    QFETCH(QString, reason);
    if (!fault.isEmpty())
        server->addFault(*standin::FaultRule::parse(fault));
    server->setVideoSize(videoSize);
    TfMain &w = f->window();
    auto *text = w.findChild<QLabel *>(QStringLiteral("lbdownstatus"));
    QVERIFY(text);
    // Plain text keeps a reason from being read as markup.
    QCOMPARE(text->textFormat(), Qt::PlainText);
    QCOMPARE(text->text(), QString());

    select(1);
    download(file("clip.flv"));
    QVERIFY(finishes());
    QCOMPARE(w.clProgressBar1->status(), Status::Failed);
    QCOMPARE(text->text(), reason);
    QCOMPARE(w.clProgressBar1->toolTip(), reason);
    QCOMPARE(errors(), QString()); // no message box: the bar and its text tell it

    // The second download must succeed, and its reason text and tooltip must be cleared at its
    // start, while it is still busy, not only when it ends.
    server->clearFaults();
    server->setVideoSize(0);
    select(2);
    download(file("clip.flv")); // returns once the download is started
    QVERIFY(w.Down1->isBusy());
    QCOMPARE(text->text(), QString());
    QCOMPARE(w.clProgressBar1->toolTip(), QString());
    QVERIFY(finishes());
    QCOMPARE(w.Down1->status(), Status::Success);
    QCOMPARE(text->text(), QString());
}

// A player page that ends on an address without "&t=" gives no value: the command says so and starts nothing,
// where a download with the address's tail as its value could only fetch an error page.
void TestDownloadStandin::noDownloadValueStartsNothing()
{
    // Every player page answers 404; the single `/v/` request and the absence of any `/get_video`
    // request show that the command gives up after navigating once.
    server->addFault(*standin::FaultRule::parse("status:404@/v/*"));
    select(1);
    download(file("clip.flv"));
    QCOMPARE(errors(), QStringLiteral("Download value not found."));
    QCOMPARE(served("/v/").size(), 1);
    QVERIFY(served("/get_video").isEmpty());
    QVERIFY(!f->window().Down1->isBusy());
    QCOMPARE(QDir(folder().path()).entryList(QDir::Files), QStringList());
}

void TestDownloadStandin::noSelection()
{
    // Index -1 leaves nothing selected: the command shows a message before asking for a file or
    // sending anything.
    select(-1);
    download(file("clip.flv"));
    QCOMPARE(f->boxes.messages(), QStringList({"Select Video First"}));
    QVERIFY(dialogs->fileRequests.isEmpty());
    QVERIFY(server->requests().isEmpty());
}

void TestDownloadStandin::cancelledSaveLeavesTheRunningDownload()
{
    // The slow answer on `/get_video` keeps the first download running through the second click.
    server->addFault(*standin::FaultRule::parse("slow:20000@/get_video"));
    select(0);
    download(file("first.flv"));
    TfMain &w = f->window();
    QVERIFY(w.Down1->isBusy());
    // The network layer may send the player path twice (again on a fresh connection); the cancelled save
    // sends it no more.
    const qsizetype navigations = served("/v/").size();
    QVERIFY(navigations >= 1);
    download(QString()); // cancelled
    QVERIFY(w.Down1->isBusy());
    QCOMPARE(w.Down1->status(), Status::Process);
    // An unchanged count shows that the cancelled save sent no navigation and left the running
    // download in progress.
    QCOMPARE(served("/v/").size(), navigations);
    QCOMPARE(errors(), QString());
}

// A request run inside the waits may empty the list: the command then has no video to fetch.
void TestDownloadStandin::selectionGoneDuringTheWait()
{
    TfMain &w = f->window();
    select(0);
    // The hook runs on each round of message processing; when its call number is 1, it empties the
    // list while the command waits.
    platform::ui::loop::ScopedProcessMessagesHook hook([&](int call) {
        if (call == 1)
            w.lv->clear();
    });
    download(file("clip.flv"));
    QCOMPARE(errors(), QString());
    QCOMPARE(f->boxes.messages(), QStringList({"Select Video First"}));
    QVERIFY(server->requests().isEmpty());
    QVERIFY(!w.Down1->isBusy());
}

// "Download" pressed again while the command waits would start a second run that reads the first one's
// address and fights it over the downloader: it is ignored.
void TestDownloadStandin::secondClickInsideTheWaitIsIgnored()
{
    TfMain &w = f->window();
    select(0);
    bool clicked = false;
    // While the outer command waits, the hook selects video 3, queues a name and presses the
    // button once more through `guard`. The `clicked` flag keeps this to one inner click, however
    // many rounds follow.
    platform::ui::loop::ScopedProcessMessagesHook hook([&](int call) {
        if (call == 1 && !clicked) {
            clicked = true;
            w.lv->setSelected(3);
            dialogs->fileAnswers.append(file("inner.flv"));
            platform::ui::guard([&] { w.btndownClick(&w); });
        }
    });
    download(file("outer.flv"));
    QVERIFY(clicked);
    QVERIFY2(finishes(), qPrintable(errors()));
    QCOMPARE(errors(), QString());
    QCOMPARE(dialogs->fileRequests.size(), 1); // the inner click asked for no name: it did not run
    // Every player-page request names video 3, so the outer run read the selection only after its
    // wait.
    for (const auto &request : served("/v/"))
        QCOMPARE(request.path(), "/v/" + server->catalogue()->video(3).id.toUtf8());
    QCOMPARE(QDir(folder().path()).entryList(QDir::Files), QStringList({"outer.flv"}));
    // The selection changed inside the wait; the run takes the video selected once the downloader is idle.
    QCOMPARE(readFile(file("outer.flv")), server->catalogue()->flv(3));
}

// A second download stops the first and fetches its own video with its own value, not the one the first
// navigation ended on.
void TestDownloadStandin::secondDownloadStopsTheFirst()
{
    const auto catalogue = server->catalogue();
    // Only the first video's transfer is slowed, so the second download completes at normal speed.
    server->addFault(*standin::FaultRule::parse("slow:20000@/get_video?video_id=" + catalogue->video(0).id));
    TfMain &w = f->window();
    select(0);
    download(file("first.flv"));
    // Waits until the first download has reached `/get_video`, so the second click really
    // interrupts a running transfer.
    QTRY_VERIFY(!served("/get_video").isEmpty());
    QVERIFY(w.Down1->isBusy());

    select(1);
    download(file("second.flv"));
    QVERIFY2(finishes(), qPrintable(errors()));
    QCOMPARE(errors(), QString());
    QCOMPARE(w.Down1->status(), Status::Success);
    QCOMPARE(readFile(file("second.flv")), catalogue->flv(1));
    // Only second.flv exists, so the stopped first download left no file behind.
    QCOMPARE(QDir(folder().path()).entryList(QDir::Files | QDir::Hidden), QStringList({"second.flv"}));
    const auto videos = served("/get_video");
    const QString second = catalogue->video(1).id;
    QVERIFY(videos.last().query("video_id") == second);
    QCOMPARE(videos.last().query("t"), server->downloadToken(second));
    // The tokens differ, so the checks on the last request would fail if the first navigation's
    // value had been reused.
    QVERIFY(server->downloadToken(second) != server->downloadToken(catalogue->video(0).id));
}

// A player page that never answers: the wait sleeps instead of spinning, ends with the navigator's time-out,
// and starts nothing.
void TestDownloadStandin::stalledPlayerPageWaitSleepsAndEnds()
{
    // A listener that accepts connections but never answers; the sockets are kept in `held`, so
    // they stay open for the whole wait.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    std::vector<std::unique_ptr<QTcpSocket>> held;
    connect(&silent, &QTcpServer::newConnection, this, [&] {
        while (QTcpSocket *s = silent.nextPendingConnection())
            held.emplace_back(s);
    });
    dialogs.reset(); // the recorders are restored in the reverse order of their making
    f.reset();
    f = std::make_unique<MainWindowFixture>(QStringLiteral("127.0.0.1:%1").arg(silent.serverPort()),
                                            MainWindowFixture::Downloads::Network);
    dialogs = std::make_unique<platform::ui::ScopedDialogRecorder>();
    listCatalogue();
    TfMain &w = f->window();
    w.Web1->setTimeout(600);
    select(0);
    int rounds = 0;
    platform::ui::loop::ScopedProcessMessagesHook hook([&](int) { ++rounds; });
    download(file("clip.flv"));
    QVERIFY(!held.empty());
    QCOMPARE(f->boxes.errors().size(), 1);
    // Fewer than 200 message rounds across the 600 time-out shows that the wait sleeps between
    // rounds instead of spinning.
    QVERIFY2(rounds < 200, qPrintable(QString::number(rounds)));
    QVERIFY(!w.Down1->isBusy());
    QCOMPARE(QDir(folder().path()).entryList(QDir::Files), QStringList());
}

void TestDownloadStandin::playWritesThePage()
{
    const QString path = "/tmp/a b&c \"ğ\".flv";
    dialogs->fileAnswers.append(path);
    f->window().btnflv->click();
    QCOMPARE(errors(), QString());
    QCOMPARE(dialogs->fileRequests.size(), 1);
    QVERIFY(!dialogs->fileRequests[0].save);
    QCOMPARE(dialogs->fileRequests[0].filter, QStringLiteral("*.flv"));

    // The page is written next to the application. The chosen path goes into FlashVars byte for
    // byte, blanks, & and quotes included.
    const QByteArray page = readFile(f->appPath() + "flvply.htm");
    const QByteArray expected =
        "<body style=\"overflow:hidden;\"bgcolor=\"#FFFFFF\" topmargin=\"0\" leftmargin=\"0\">\r\n"
        "<embed src=\"abPlayer.swf\" FlashVars=\"flvPath=" + path.toUtf8()
        + "&flvTitle=Varnelo FLV Player\" quality=\"high\" bgcolor=\"#ffffff\" width=\"425\" height=\"350\" "
          "name=\"flv_demo\" align=\"middle\" allowScriptAccess=\"sameDomain\" type=\"application/x-shockwave-flash\" "
          "pluginspage=\"" + platform::ui::player::defaultPluginPage.toUtf8() + "\" />\r\n"
        "</body>\r\n";
    QCOMPARE(page, expected);

    QPointer<windows::TfPlayer> player = windows::fPlayer;
    QVERIFY(player);
    QVERIFY(player->isVisible());
    QVERIFY(!player->parent());
    QCOMPARE(player->windowTitle(), QStringLiteral("FLV Player"));
    // The player is an ownerless tool window of 444x367 whose view fills it, with a 425x350 movie
    // area at its top-left corner.
    QCOMPARE(player->size(), QSize(444, 367));
    QVERIFY(player->windowFlags().testFlag(Qt::Tool));
    QCOMPARE(player->Web1->geometry(), player->rect());
    QCOMPARE(player->Web1->flvPath(), path);
    QCOMPARE(player->Web1->title(), QStringLiteral("Varnelo FLV Player"));
    QCOMPARE(player->Web1->movieArea()->geometry(), QRect(0, 0, 425, 350));
    player->close();
    // Running the deferred deletions lets the `QPointer` show that closing the window deletes it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!player);
}

void TestDownloadStandin::twoPlaysTwoWindows()
{
    dialogs->fileAnswers = QStringList({"/tmp/one.flv", "/tmp/two.flv"});
    f->window().btnflv->click();
    // `fPlayer` follows the newest window, so it is read after each click.
    QPointer<windows::TfPlayer> first = windows::fPlayer;
    f->window().btnflv->click();
    QPointer<windows::TfPlayer> second = windows::fPlayer;
    QVERIFY(first && second && first != second);
    QVERIFY(first->isVisible() && second->isVisible());
    QCOMPARE(first->Web1->flvPath(), QStringLiteral("/tmp/one.flv"));
    QCOMPARE(second->Web1->flvPath(), QStringLiteral("/tmp/two.flv"));

    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!first);
    QVERIFY(second && second->isVisible());
    // Closing the first window leaves `fPlayer` on the second; closing the last one clears it.
    QCOMPARE(windows::fPlayer, second);
    second->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!second);
    QVERIFY(!windows::fPlayer);
}

// The window's play control, clicked as a user would, pauses and plays again; the time shows beside it.
void TestDownloadStandin::playerWindowPausesAndPlays()
{
    const QString clip = file("clip & more.flv");
    QVERIFY(testsupport::writeFile(clip, standin::makeFlv(QColor(90, 160, 60), 50, 10)));
    dialogs->fileAnswers.append(clip);
    f->window().btnflv->click();
    QPointer<windows::TfPlayer> player = windows::fPlayer;
    QVERIFY(player);
    platform::ui::player::FlvPageView *view = player->Web1;
    if (!view->player()->isAvailable())
        QSKIP("No media backend loads here");
    // Waits up to 20000 for either a duration or an error text, so a load failure shows as an
    // error instead of a time-out.
    QTRY_VERIFY_WITH_TIMEOUT(view->player()->duration() > 0 || !view->errorText().isEmpty(), 20000);
    QCOMPARE(view->errorText(), QString());
    QCOMPARE(view->player()->duration(), 5000);
    QToolButton *play = view->controls()->playButton();
    QVERIFY(play->isVisible());

    // The first click pauses, so the clip was already playing after loading; the time label must
    // read "0:0x / 0:05".
    QTest::mouseClick(play, Qt::LeftButton);
    QCOMPARE(view->player()->playbackState(), QMediaPlayer::PausedState);
    const QString time = view->controls()->timeLabel()->text();
    QVERIFY2(time.startsWith("0:0") && time.endsWith(" / 0:05"), qPrintable(time));
    QTest::mouseClick(play, Qt::LeftButton);
    QCOMPARE(view->player()->playbackState(), QMediaPlayer::PlayingState);
    QCOMPARE(errors(), QString());
    player->close();
}

void TestDownloadStandin::playerWindowNamesAFileItCannotPlay()
{
    const QString clip = file("never made.flv");
    dialogs->fileAnswers.append(clip);
    f->window().btnflv->click();
    QPointer<windows::TfPlayer> player = windows::fPlayer;
    QVERIFY(player);
    if (!player->Web1->player()->isAvailable())
        QSKIP("No media backend loads here");
    QTRY_VERIFY_WITH_TIMEOUT(!player->Web1->errorText().isEmpty(), 20000);
    // Only the first two lines of the error text are compared, naming the path and the cause.
    QCOMPARE(player->Web1->errorText().section('\n', 0, 1), "Cannot play \"" + clip + "\".\nThere is no such file.");
    QCOMPARE(errors(), QString());
    QVERIFY(player->isVisible());
    player->close();
}

void TestDownloadStandin::unwritablePageOpensNoWindow()
{
    // A folder with the page's name blocks writing the page, so the click must report one error
    // and open no player.
    QVERIFY(QDir(f->appPath()).mkdir("flvply.htm")); // a folder where the page belongs
    dialogs->fileAnswers.append("/tmp/one.flv");
    f->window().btnflv->click();
    QCOMPARE(f->boxes.errors().size(), 1);
    QVERIFY(!windows::fPlayer);
}

// The player tests show widgets, so a full GUI application runs the slots.
QTEST_MAIN(TestDownloadStandin)
#include "tst_client_service_download_standin.moc"
