// The player page, byte for byte, and the view that plays the file it names.

#include "platform/net/download/downloader.h"
#include "platform/ui/loop/messageloop.h"
#include "platform/ui/player/flvpageview.h"
#include "platform/ui/player/playerpage.h"
#include "standin/standinserver.h"
#include "tests/support/failuretext.h"
#include "tests/support/testfiles.h"

#include <QMediaPlayer>
#include <QTemporaryDir>
#include <QTest>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

using namespace platform::ui::player;
using testsupport::readFile;

namespace {

// The page as it must be, byte for byte, for a path given as UTF-8 bytes.
QByteArray expectedPage(const QByteArray &path, const QByteArray &pluginPage)
{
    return "<body style=\"overflow:hidden;\"bgcolor=\"#FFFFFF\" topmargin=\"0\" leftmargin=\"0\">\r\n"
           "<embed src=\"abPlayer.swf\" FlashVars=\"flvPath="
           + path
           + "&flvTitle=Varnelo FLV Player\" quality=\"high\" bgcolor=\"#ffffff\" width=\"425\" height=\"350\" "
             "name=\"flv_demo\" align=\"middle\" allowScriptAccess=\"sameDomain\" "
             "type=\"application/x-shockwave-flash\" pluginspage=\""
           + pluginPage + "\" />\r\n</body>\r\n";
}

} // namespace

class TestPlayer : public QObject
{
    Q_OBJECT

private slots:
    void pageBytes_data();
    void pageBytes();
    void pageIsReplacedWhole();
    void unwritablePageFails();
    void pageWithoutPlayerNamesNoFile_data();
    void pageWithoutPlayerNamesNoFile();
    void viewReadsThePageOnce();
    void viewShowsThePlayersError();
    void viewShowsAPageWithoutPlayer();
    void standinVideoPlaysToItsEnd();
};

void TestPlayer::pageBytes_data()
{
    QTest::addColumn<QString>("path");

    QTest::newRow("blanks and &") << "/tmp/a b&c.flv";
    QTest::newRow("quotes and markup") << "/tmp/say \"<hi>\" & 'bye'.flv";
    QTest::newRow("non-Latin letters") << QStringLiteral("/home/çağrı/видео/ışık.flv");
    QTest::newRow("backslashes") << "C:\\Videos\\clip.flv";
    QTest::newRow("the title's own text") << "/tmp/x&flvTitle=Varnelo FLV Player\" y.flv";
    QTest::newRow("empty") << "";
}

void TestPlayer::pageBytes()
{
    QFETCH(QString, path);
    QTemporaryDir folder;
    const QString page = folder.filePath("flvply.htm");
    writeLines(page, playerPageLines(path));

    const QByteArray bytes = readFile(page);
    QCOMPARE(bytes, expectedPage(path.toUtf8(), "http://www.macromedia.com/go/getflashplayer"));
    QCOMPARE(bytes.count("\r\n"), 3);
    QCOMPARE(bytes.count('\n'), 3);
    QCOMPARE(flvPathOfPage(bytes), std::optional<QString>(path));

    writeLines(page, playerPageLines(path, "http://127.0.0.1/plugin"));
    QCOMPARE(readFile(page), expectedPage(path.toUtf8(), "http://127.0.0.1/plugin"));
}

void TestPlayer::pageIsReplacedWhole()
{
    QTemporaryDir folder;
    const QString page = folder.filePath("flvply.htm");
    QVERIFY(testsupport::writeFile(page, QByteArray(5000, 'x')));
    writeLines(page, playerPageLines("/v/b.flv"));
    QCOMPARE(readFile(page), expectedPage("/v/b.flv", "http://www.macromedia.com/go/getflashplayer"));
}

void TestPlayer::unwritablePageFails()
{
    QTemporaryDir folder;
    QVERIFY(testsupport::writeFile(folder.filePath("afile"), "a file"));
    const QString page = folder.filePath("afile/flvply.htm");
    const QString failure = testsupport::failureOf([&] { writeLines(page, playerPageLines("/v/a.flv")); });
    QVERIFY2(failure.startsWith("Cannot create file \"" + page + "\""), qPrintable(failure));
    QVERIFY(!QFile::exists(page));
}

void TestPlayer::pageWithoutPlayerNamesNoFile_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("one line") << QByteArray("<body>\r\n");
    QTest::newRow("another embed") << QByteArray("<body>\r\n<embed src=\"other.swf\">\r\n</body>\r\n");
    QTest::newRow("no title") << QByteArray("<body>\r\n<embed src=\"abPlayer.swf\" FlashVars=\"flvPath=/a.flv\" />\r\n</body>\r\n");
}

void TestPlayer::pageWithoutPlayerNamesNoFile()
{
    QFETCH(QByteArray, page);
    QCOMPARE(flvPathOfPage(page), std::nullopt);
}

void TestPlayer::viewReadsThePageOnce()
{
    QTemporaryDir folder;
    const QString page = folder.filePath("flvply.htm");
    writeLines(page, playerPageLines(folder.filePath("first & one.flv")));
    FlvPageView first;
    first.navigate(page);
    writeLines(page, playerPageLines(folder.filePath("second.flv")));
    FlvPageView second;
    second.navigate(page);

    QCOMPARE(first.flvPath(), folder.filePath("first & one.flv"));
    QCOMPARE(second.flvPath(), folder.filePath("second.flv"));
    QCOMPARE(first.player()->source(), QUrl::fromLocalFile(folder.filePath("first & one.flv")));
    QCOMPARE(first.videoWidget()->geometry(), QRect(0, 0, 425, 350));
}

void TestPlayer::viewShowsThePlayersError()
{
    QTemporaryDir folder;
    const QString page = folder.filePath("flvply.htm");
    QVERIFY(testsupport::writeFile(folder.filePath("broken.flv"), "this is no video at all"));
    writeLines(page, playerPageLines(folder.filePath("broken.flv")));
    FlvPageView view;
    view.resize(444, 367);
    view.show();
    view.navigate(page);
    if (!view.player()->isAvailable())
        QSKIP("No media backend loads here");
    QTRY_VERIFY_WITH_TIMEOUT(!view.errorText().isEmpty(), 20000);
    QCOMPARE(view.errorText(), view.player()->errorString());
    QVERIFY(!view.videoWidget()->isVisible());
}

void TestPlayer::viewShowsAPageWithoutPlayer()
{
    QTemporaryDir folder;
    FlvPageView view;
    view.navigate(folder.filePath("missing.htm"));
    QVERIFY(view.errorText().contains("missing.htm"));
    QVERIFY(testsupport::writeFile(folder.filePath("other.htm"), "<html>a page</html>"));
    view.navigate(folder.filePath("other.htm"));
    QVERIFY(view.errorText().contains("holds no FLV player"));
    QCOMPARE(view.flvPath(), QString());
}

void TestPlayer::standinVideoPlaysToItsEnd()
{
    // Fetched by the downloader from the stand-in, named in a page, played by the view.
    standin::StandinServer server;
    server.setCatalogue(5, 4);
    QVERIFY(server.start());
    QTemporaryDir folder;
    const QString id = server.catalogue()->video(2).id;
    const QString clip = folder.filePath("the clip & more.flv");
    platform::net::download::Downloader downloader;
    downloader.setUrl(server.baseUrl() + "/get_video?video_id=" + id + "&t=" + server.downloadToken(id));
    downloader.setLocalFile(clip);
    downloader.start();
    QVERIFY(platform::ui::loop::processMessagesUntil([&] { return !downloader.isBusy(); }, 20000));
    QCOMPARE(readFile(clip), server.catalogue()->flv(2));
    const QString page = folder.filePath("flvply.htm");
    writeLines(page, playerPageLines(clip));

    int frames = 0; // outlives the view, whose sink hands on a last frame when it goes
    {
        FlvPageView view;
        if (!view.player()->isAvailable())
            QSKIP("No media backend loads here");
        connect(view.videoWidget()->videoSink(), &QVideoSink::videoFrameChanged, this, [&](const QVideoFrame &frame) {
            if (frame.isValid())
                ++frames;
        });
        view.resize(444, 367);
        view.show();
        view.navigate(page);
        QTRY_VERIFY_WITH_TIMEOUT(view.player()->mediaStatus() == QMediaPlayer::EndOfMedia || !view.errorText().isEmpty(),
                                 30000);
        if (view.errorText().contains("codec", Qt::CaseInsensitive) || view.errorText().contains("plugin", Qt::CaseInsensitive))
            QSKIP(qPrintable("The media backend cannot decode FLV here: " + view.errorText()));
        QCOMPARE(view.errorText(), QString());
        QCOMPARE(view.player()->mediaStatus(), QMediaPlayer::EndOfMedia);
        QVERIFY(frames > 0);
    }
}

QTEST_MAIN(TestPlayer)
#include "tst_platform_player.moc"
