// The download progress bar and the text beside it: the bar's colour rule, what it paints, their binding to a
// downloader, and the reason of a failure that both show.

#include "platform/net/download/downloader.h"
#include "platform/ui/download/barcolours.h"
#include "platform/ui/download/progressbar.h"
#include "platform/ui/download/statustext.h"
#include "platform/ui/loop/messageloop.h"
#include "standin/standinserver.h"
#include "tests/support/closedport.h"
#include "tests/support/failuretext.h"
#include "tests/support/scriptedserver.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using platform::net::download::Downloader;
using platform::net::download::Status;
using namespace platform::ui::download;

namespace {

// Expected bar colours: red for a failed transfer, yellow for one with errors, and otherwise blue
// for the item part and green for the total part.
const QColor Red(255, 0, 0);
const QColor Yellow(255, 255, 0);
const QColor Blue(0, 0, 255);
const QColor Green(0, 128, 0);

// Rows of the bar as painted at its 164 x 19: a one-pixel frame, the item above and the total below.
constexpr int ItemRow = 4;
// At the default split of 50, row 4 lies in the item's half and row 14 in the total's half.
constexpr int TotalRow = 14;

// Grabs the bar afresh on every call, so each reading shows the bar as it is now painted.
QColor pixel(ProgressBar &bar, int x, int y)
{
    return bar.grab().toImage().pixelColor(x, y);
}

} // namespace

class TestDownloadBar : public QObject
{
    Q_OBJECT

private slots:
    void colourRule_data();
    void colourRule();
    void paints_data();
    void paints();
    void splitMovesTheBoundary();
    void followsItsDownloader();
    void showsTheStateOfADownloaderBoundLate();
    void unboundBarNoLongerFollows();
    void survivesItsDownloader();
    void failureReasonShownUntilTheNextStart_data();
    void failureReasonShownUntilTheNextStart();
    void reasonIsPlainText();
};

// Failed and Errors colour both parts alike; every other status, Unknown and Terminated included,
// gives blue for the item and green for the total.
void TestDownloadBar::colourRule_data()
{
    QTest::addColumn<BarPart>("part");
    QTest::addColumn<Status>("status");
    QTest::addColumn<QColor>("colour");

    QTest::newRow("item failed") << BarPart::Item << Status::Failed << Red;
    QTest::newRow("total failed") << BarPart::Total << Status::Failed << Red;
    QTest::newRow("item errors") << BarPart::Item << Status::Errors << Yellow;
    QTest::newRow("total errors") << BarPart::Total << Status::Errors << Yellow;
    QTest::newRow("item running") << BarPart::Item << Status::Process << Blue;
    QTest::newRow("total running") << BarPart::Total << Status::Process << Green;
    QTest::newRow("item done") << BarPart::Item << Status::Success << Blue;
    QTest::newRow("total done") << BarPart::Total << Status::Success << Green;
    QTest::newRow("item stopped") << BarPart::Item << Status::Terminated << Blue;
    QTest::newRow("total stopped") << BarPart::Total << Status::Terminated << Green;
    QTest::newRow("item idle") << BarPart::Item << Status::Unknown << Blue;
    QTest::newRow("total idle") << BarPart::Total << Status::Unknown << Green;
}

void TestDownloadBar::colourRule()
{
    QFETCH(BarPart, part);
    QFETCH(Status, status);
    // QTEST compares against the row's "colour" column directly, with no QFETCH of it.
    QTEST(barColour(part, status), "colour");
}

// Pixels are read at x 20, near the left, and x 160, near the right end inside the frame of a bar
// 164 wide.
void TestDownloadBar::paints_data()
{
    QTest::addColumn<qint64>("done");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<Status>("status");
    QTest::addColumn<QColor>("itemLeft");
    QTest::addColumn<QColor>("totalLeft");
    QTest::addColumn<QColor>("itemRight"); // the far end
    QTest::addColumn<QColor>("totalRight");

    const QColor back = barBackground;
    QTest::newRow("half way") << 50LL << 100LL << Status::Process << Blue << Green << back << back;
    QTest::newRow("done") << 100LL << 100LL << Status::Success << Blue << Green << Blue << Green;
    QTest::newRow("errors on the way") << 50LL << 100LL << Status::Errors << Yellow << Yellow << back << back;
    // A failure paints both parts red from end to end, whatever the progress, even when the length
    // is unknown (-1).
    QTest::newRow("failed before a byte") << 0LL << 100LL << Status::Failed << Red << Red << Red << Red;
    QTest::newRow("failed, length unknown") << 0LL << -1LL << Status::Failed << Red << Red << Red << Red;
    // A running transfer with no known length fills nothing, and neither does an idle bar.
    QTest::newRow("length not known yet") << 5000LL << -1LL << Status::Process << back << back << back << back;
    QTest::newRow("idle") << 0LL << -1LL << Status::Unknown << back << back << back << back;
    // 300 of 100 reads as full at both ends, the same as 100 of 100.
    QTest::newRow("more than the length") << 300LL << 100LL << Status::Process << Blue << Green << Blue << Green;
}

void TestDownloadBar::paints()
{
    QFETCH(qint64, done);
    QFETCH(qint64, total);
    QFETCH(Status, status);

    ProgressBar bar;
    // The row constants and sampled columns rely on this default size and split.
    QCOMPARE(bar.size(), QSize(164, 19));
    QCOMPARE(bar.progressSplit(), 50);
    bar.showProgress(done, total);
    bar.showStatus(status);
    // The frame is checked at opposite corners in every row, so no status paints over it.
    QCOMPARE(pixel(bar, 0, 0), barFrame);
    QCOMPARE(pixel(bar, 163, 18), barFrame);
    QTEST(pixel(bar, 20, ItemRow), "itemLeft");
    QTEST(pixel(bar, 20, TotalRow), "totalLeft");
    QTEST(pixel(bar, 160, ItemRow), "itemRight");
    QTEST(pixel(bar, 160, TotalRow), "totalRight");
}

// The split is the share of the height, in percent, given to the item: at 25 the boundary lies
// between rows 2 and 6; 150 is kept at 100, so the item takes the whole height and the total row
// turns blue.
void TestDownloadBar::splitMovesTheBoundary()
{
    ProgressBar bar;
    bar.showProgress(1, 1);
    bar.setProgressSplit(25);
    QCOMPARE(pixel(bar, 80, 2), Blue);
    QCOMPARE(pixel(bar, 80, 6), Green); // the item takes the upper quarter only
    bar.setProgressSplit(150);
    QCOMPARE(bar.progressSplit(), 100);
    QCOMPARE(pixel(bar, 80, TotalRow), Blue);
}

void TestDownloadBar::followsItsDownloader()
{
    standin::StandinServer server;
    server.setCatalogue(5, 2);
    server.setVideoSize(2 * 1024 * 1024);
    QVERIFY(server.start());
    QTemporaryDir folder;
    const QString id = server.catalogue()->video(1).id;

    Downloader downloader;
    downloader.setTimeOut(2000);
    downloader.setReconnectAfter(10);
    ProgressBar bar;
    bar.setInternetControl(&downloader);
    QCOMPARE(bar.internetControl(), &downloader);
    downloader.setUrl(server.baseUrl() + "/get_video?video_id=" + id + "&t=" + server.downloadToken(id));
    downloader.setLocalFile(folder.filePath("clip.flv"));
    downloader.start();
    // Process shows as soon as start() returns, with no messages processed in between.
    QCOMPARE(bar.status(), Status::Process);
    // The message loop runs until the downloader is no longer busy, within 30 seconds.
    QVERIFY(platform::ui::loop::processMessagesUntil([&] { return !downloader.isBusy(); }, 30000));
    QCOMPARE(bar.status(), Status::Success);
    // After one transfer, the item and the total both count the whole video.
    QCOMPARE(bar.itemDone(), 2 * 1024 * 1024);
    QCOMPARE(bar.itemTotal(), 2 * 1024 * 1024);
    QCOMPARE(bar.totalDone(), 2 * 1024 * 1024);
    QCOMPARE(pixel(bar, 160, ItemRow), Blue);
    QCOMPARE(pixel(bar, 160, TotalRow), Green);

    // A failure ends red, never green.
    downloader.setUrl(server.baseUrl() + "/get_video?video_id=" + id + "&t=WRONG");
    downloader.start();
    QVERIFY(platform::ui::loop::processMessagesUntil([&] { return !downloader.isBusy(); }, 30000));
    QCOMPARE(bar.status(), Status::Failed);
    QCOMPARE(pixel(bar, 20, ItemRow), Red);
    QCOMPARE(pixel(bar, 160, TotalRow), Red);
}

// The downloader has already failed when the bar is bound, so binding alone must show its present
// status.
void TestDownloadBar::showsTheStateOfADownloaderBoundLate()
{
    Downloader downloader;
    downloader.setUrl("ftp://127.0.0.1/x");
    downloader.setLocalFile("x.flv");
    // start() refuses an ftp address at once by throwing.
    QVERIFY_THROWS_EXCEPTION(std::exception, downloader.start());
    ProgressBar bar;
    bar.setInternetControl(&downloader);
    QCOMPARE(bar.status(), Status::Failed);
    QCOMPARE(pixel(bar, 20, ItemRow), Red);
}

// After unbinding with nullptr, a later failure leaves the bar Unknown.
void TestDownloadBar::unboundBarNoLongerFollows()
{
    Downloader downloader;
    ProgressBar bar;
    bar.setInternetControl(&downloader);
    bar.setInternetControl(nullptr);
    downloader.setUrl("ftp://127.0.0.1/x");
    downloader.setLocalFile("x.flv");
    QVERIFY_THROWS_EXCEPTION(std::exception, downloader.start());
    QCOMPARE(bar.status(), Status::Unknown);
    QCOMPARE(bar.internetControl(), nullptr);
}

// Destroying the downloader while bound clears the bar's binding, and the bar still paints
// afterwards.
void TestDownloadBar::survivesItsDownloader()
{
    ProgressBar bar;
    {
        Downloader downloader;
        bar.setInternetControl(&downloader);
    }
    QCOMPARE(bar.internetControl(), nullptr);
    bar.setProgressSplit(40);
    QCOMPARE(pixel(bar, 0, 0), barFrame);
}

// The placeholders are swapped for real addresses at run time, because the servers' ports are
// known only once they have started.
void TestDownloadBar::failureReasonShownUntilTheNextStart_data()
{
    QTest::addColumn<QString>("url"); // SERVER: the stand-in, SCRIPTED: the scripted server, CLOSED: a closed port
    QTest::addColumn<QString>("reason");

    // Failures from an HTTP status, a declared size beyond any disk, a refused connection, silence
    // past the timeout, and an address start() refuses before connecting.
    QTest::newRow("404") << "SERVER/get_video?video_id=NOSUCHVIDEO&t=x" << "The service answered 404";
    QTest::newRow("no room") << "SCRIPTED/huge" << "There is no room for the file";
    QTest::newRow("refused") << "CLOSED/get_video" << "The connection was refused";
    QTest::newRow("no data") << "SCRIPTED/silent" << "No data came for 0.2 s";
    QTest::newRow("refused start") << "ftp://127.0.0.1/get_video" << "Not an http or https address: ftp://127.0.0.1/get_video";
}

// A failure keeps the bar's colours and says why: in the bar's tooltip and in the text beside it, until the
// next transfer starts.
void TestDownloadBar::failureReasonShownUntilTheNextStart()
{
    QFETCH(QString, url);
    QFETCH(QString, reason);
    standin::StandinServer server;
    server.setCatalogue(5, 2);
    QVERIFY(server.start());
    testsupport::ScriptedServer scripted;
    // 512 PiB declared: more than any disk holds.
    scripted.setAnswer("/huge", {"HTTP/1.1 200 OK\r\nContent-Length: 576460752303423488\r\n\r\nFLV"});
    scripted.setAnswer("/silent", testsupport::ScriptedServer::silence());
    QTemporaryDir folder;

    Downloader downloader;
    // The 200 ms timeout gives the silent row its "0.2 s"; one try makes each failure final.
    downloader.setTimeOut(200);
    downloader.setTryCount(1);
    downloader.setReconnectAfter(10);
    ProgressBar bar;
    bar.setInternetControl(&downloader);
    StatusText text;
    text.setInternetControl(&downloader);
    // Before any transfer the tooltip and the text are empty.
    QCOMPARE(bar.toolTip(), QString());
    QCOMPARE(text.text(), QString());

    // QString::replace changes url in place and returns it, so the three replacements chain.
    downloader.setUrl(url.replace("SERVER", server.baseUrl())
                          .replace("SCRIPTED", scripted.base())
                          .replace("CLOSED", QStringLiteral("http://127.0.0.1:%1").arg(testsupport::closedPort())));
    downloader.setLocalFile(folder.filePath("clip.flv"));
    // Some rows throw from start() and others fail only later in the loop; failureOf returns an
    // empty text when nothing was thrown.
    const QString thrown = testsupport::failureOf([&] { downloader.start(); });
    QVERIFY(platform::ui::loop::processMessagesUntil([&] { return !downloader.isBusy(); }, 30000));
    QCOMPARE(downloader.status(), Status::Failed);
    QCOMPARE(bar.toolTip(), reason);
    QCOMPARE(text.text(), reason);
    QCOMPARE(pixel(bar, 20, ItemRow), Red);
    QCOMPARE(pixel(bar, 160, TotalRow), Red);
    if (!thrown.isEmpty())
        QCOMPARE(thrown, reason); // the message box of the command that started it says the same

    // The next start clears it at once, before anything of its own is known.
    const QString id = server.catalogue()->video(1).id;
    downloader.setUrl(server.baseUrl() + "/get_video?video_id=" + id + "&t=" + server.downloadToken(id));
    downloader.start();
    QCOMPARE(bar.toolTip(), QString());
    QCOMPARE(text.text(), QString());
    QVERIFY(platform::ui::loop::processMessagesUntil([&] { return !downloader.isBusy(); }, 30000));
    QCOMPARE(downloader.status(), Status::Success);
    // The reason stays cleared after the transfer succeeds.
    QCOMPARE(bar.toolTip(), QString());
    QCOMPARE(text.text(), QString());
}

// The local file names an existing folder whose name holds markup, so start() fails with "<path>
// is a folder".
void TestDownloadBar::reasonIsPlainText()
{
    QTemporaryDir folder;
    const QString name = folder.filePath("<b>clip</b>");
    QVERIFY(QDir().mkpath(name));
    Downloader downloader;
    downloader.setUrl("http://127.0.0.1:1/x");
    downloader.setLocalFile(name);
    StatusText text;
    text.setInternetControl(&downloader);
    ProgressBar bar;
    bar.setInternetControl(&downloader);
    QVERIFY(!testsupport::failureOf([&] { downloader.start(); }).isEmpty());
    QCOMPARE(text.text(), name + " is a folder");
    // The label shows its text as plain text, so the markup in the name is shown as written.
    QCOMPARE(text.textFormat(), Qt::PlainText);
    QVERIFY(bar.toolTip().contains("&lt;b&gt;clip&lt;/b&gt;")); // escaped, so that Qt shows it as written

    // Bound late, and unbound.
    StatusText late;
    // A text bound to an already failed downloader takes up its reason at once, and unbinding
    // empties it again.
    late.setInternetControl(&downloader);
    QCOMPARE(late.text(), text.text());
    late.setInternetControl(nullptr);
    QCOMPARE(late.text(), QString());
    QCOMPARE(late.internetControl(), nullptr);
}

// The tests grab widgets, so they need a full QApplication.
QTEST_MAIN(TestDownloadBar)
#include "tst_platform_download_bar.moc"
