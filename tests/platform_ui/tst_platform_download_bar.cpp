// The download progress bar: its colour rule, what it paints, and its binding to a downloader.

#include "platform/net/download/downloader.h"
#include "platform/ui/download/barcolours.h"
#include "platform/ui/download/progressbar.h"
#include "platform/ui/loop/messageloop.h"
#include "standin/standinserver.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using platform::net::download::Downloader;
using platform::net::download::Status;
using namespace platform::ui::download;

namespace {

const QColor Red(255, 0, 0);
const QColor Yellow(255, 255, 0);
const QColor Blue(0, 0, 255);
const QColor Green(0, 128, 0);

// Rows of the bar as painted at its 164 x 19: a one-pixel frame, the item above and the total below.
constexpr int ItemRow = 4;
constexpr int TotalRow = 14;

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
};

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
    QTEST(barColour(part, status), "colour");
}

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
    QTest::newRow("failed before a byte") << 0LL << 100LL << Status::Failed << Red << Red << Red << Red;
    QTest::newRow("failed, length unknown") << 0LL << -1LL << Status::Failed << Red << Red << Red << Red;
    QTest::newRow("length not known yet") << 5000LL << -1LL << Status::Process << back << back << back << back;
    QTest::newRow("idle") << 0LL << -1LL << Status::Unknown << back << back << back << back;
    QTest::newRow("more than the length") << 300LL << 100LL << Status::Process << Blue << Green << Blue << Green;
}

void TestDownloadBar::paints()
{
    QFETCH(qint64, done);
    QFETCH(qint64, total);
    QFETCH(Status, status);

    ProgressBar bar;
    QCOMPARE(bar.size(), QSize(164, 19));
    QCOMPARE(bar.progressSplit(), 50);
    bar.showProgress(done, total);
    bar.showStatus(status);
    QCOMPARE(pixel(bar, 0, 0), barFrame);
    QCOMPARE(pixel(bar, 163, 18), barFrame);
    QTEST(pixel(bar, 20, ItemRow), "itemLeft");
    QTEST(pixel(bar, 20, TotalRow), "totalLeft");
    QTEST(pixel(bar, 160, ItemRow), "itemRight");
    QTEST(pixel(bar, 160, TotalRow), "totalRight");
}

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
    QCOMPARE(bar.status(), Status::Process);
    QVERIFY(platform::ui::loop::processMessagesUntil([&] { return !downloader.isBusy(); }, 30000));
    QCOMPARE(bar.status(), Status::Success);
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

void TestDownloadBar::showsTheStateOfADownloaderBoundLate()
{
    Downloader downloader;
    downloader.setUrl("ftp://127.0.0.1/x");
    downloader.setLocalFile("x.flv");
    QVERIFY_THROWS_EXCEPTION(std::exception, downloader.start());
    ProgressBar bar;
    bar.setInternetControl(&downloader);
    QCOMPARE(bar.status(), Status::Failed);
    QCOMPARE(pixel(bar, 20, ItemRow), Red);
}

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

QTEST_MAIN(TestDownloadBar)
#include "tst_platform_download_bar.moc"
