#include "listanswer.h"

#include "client/service/downloadtofile.h"
#include "client/service/filltarget.h"
#include "client/service/listfill.h"
#include "client/service/listrequest.h"
#include "client/service/serviceurls.h"
#include "platform/core/failure.h"
#include "platform/net/recordingdownloader.h"
#include "platform/ui/loop/messageloop.h"
#include "platform/xml/xmldocument.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace client;
using namespace client::service;

Q_DECLARE_METATYPE(client::service::ListFill::Source)

namespace {

const QString Url = QStringLiteral("http://svc.test/api2_rest?method=youtube.videos.list_by_tag&dev_id=D&tag=t");
const QString ThumbBase = QStringLiteral("http://svc.test/thumb/");

// A fill target that writes down what the fills do to it, in order.
class LogTarget final : public service::FillTarget
{
public:
    QStringList log;
    QStringList items; // id:No of each video added

    void clearList() override { log.append("clear"); items.clear(); }
    void addVideo(const Video &video, std::optional<quint64> rowTie) override
    {
        log.append("add " + video.No + (rowTie ? " tie " + QString::number(*rowTie) : QString()));
        items.append(video.id + u':' + video.No);
    }
    void setProgressCaption(const QString &caption) override { log.append("caption " + caption); }
    void setProgressMax(int max) override { log.append("max " + QString::number(max)); }
    void setProgressPosition(int position) override { log.append("position " + QString::number(position)); }
    void showRunning(bool running) override { log.append(running ? "running" : "idle"); }
    void setListEnabled(bool enabled) override { log.append(enabled ? "enabled" : "disabled"); }
    void fillBegins() override { log.append("begin"); }
    void fillEnds() override { log.append("end"); }
    void paintBeforeTransfer() override { log.append("paint"); }
};

// The state that the window shares with its fills, without a window.
struct Road
{
    QTemporaryDir dir;
    QString appPath = dir.path() + u'/';
    LogTarget target;
    platform::xml::XmlDocument document;
    service::RequestSequence requests;
    bool stopFlag = true;
    int listMode = 2;
    bool searchThumbs = true;
    const service::FillContext context{target, document, requests, stopFlag, listMode, searchThumbs, appPath};
    platform::net::RecordingFileDownloader downloader;
    const service::ScopedFileDownloader installed{downloader};

    Road() { QDir(dir.path()).mkdir("Temp"); }
    QString thumbnail(int n) const { return appPath + QStringLiteral("Temp/%1.jpg").arg(n); }
    QStringList pages() const
    {
        QStringList result;
        for (const QString &url : downloader.urls())
            if (url.contains(QLatin1StringView("/api2_rest?")))
                result.append(url);
        return result;
    }
    // Page p (from 1) lists sizes[p-1] videos, numbered on from the pages before, each with a thumbnail but
    // those whose numbers are missing.
    void serve(const QString &total, const QList<int> &sizes, const QList<int> &missing = {})
    {
        int first = 0;
        for (int page = 1; page <= sizes.size(); ++page) {
            for (const AnswerVideo &video : numberedVideos(first, sizes[page - 1], ThumbBase))
                if (!missing.contains(video.id.mid(3).toInt()))
                    downloader.setBody(video.thumbnailUrl, video.id.toUtf8());
            downloader.setBody(pagedUrl(Url, page), listAnswer(total, numberedVideos(first, sizes[page - 1], ThumbBase)));
            first += sizes[page - 1];
        }
    }
};

// Answers every thumbnail with one result, noting what the target file held when it was asked.
class OneResultDownloader final : public platform::net::FileDownloader
{
public:
    explicit OneResultDownloader(Result result) : m_result(result) {}
    bool downloadToFile(const QString &url, const QString &fileName, qint64 maxBytes) override
    {
        return download(url, fileName, maxBytes) == Result::Done;
    }
    Result download(const QString &, const QString &fileName, qint64) override
    {
        heldWhenAsked = QFile::exists(fileName) ? testsupport::readFile(fileName) : QByteArray("<none>");
        if (m_result == Result::Done && !testsupport::writeFile(fileName, "new picture"))
            return Result::Failed;
        return m_result;
    }
    QByteArray heldWhenAsked = "<not asked>";

private:
    const Result m_result;
};

} // namespace

Q_DECLARE_METATYPE(platform::net::FileDownloader::Result)

// The road every fill of the result list takes, run without a window against a target that logs.
class TestFill : public QObject
{
    Q_OBJECT

private slots:
    void startAndEnd();
    void numbersAndThumbnailsAcrossPages();
    void thumbnailsOff();
    void onlyWebThumbnailAddressesAreFetched_data();
    void onlyWebThumbnailAddressesAreFetched();
    void pagedAndSinglePage_data();
    void pagedAndSinglePage();
    void noVideoFound_data();
    void noVideoFound();
    void failureEndsTheFill();
    void supersededFillEndsQuietly_data();
    void supersededFillEndsQuietly();
    void storedFill_data();
    void storedFill();
    void thumbnailRenewal_data();
    void thumbnailRenewal();
};

void TestFill::startAndEnd()
{
    Road road;
    {
        const service::ListFill fill(road.context, 0);
        QCOMPARE(road.listMode, 0);
        QVERIFY(!road.stopFlag);
        QCOMPARE(road.target.log, (QStringList{"begin", "clear", "running"}));
    }
    // The window is held to a paint a frame for the whole fill: its end, painted at once, comes after all else.
    QCOMPARE(road.target.log.mid(road.target.log.size() - 2), (QStringList{"idle", "end"}));

    road.target.log.clear();
    {
        const service::ListFill stored(road.context, 1, service::ListFill::Buttons::Keep);
        QCOMPARE(road.listMode, 1);
    }
    QCOMPARE(road.target.log, (QStringList{"begin", "clear", "end"}));
}

void TestFill::numbersAndThumbnailsAcrossPages()
{
    Road road;
    road.serve("120", {50, 50, 20}, {9});
    // Files of an earlier fill: one that this fill renews, one whose new picture fails to arrive, one beyond it.
    for (int n : {7, 9, 130})
        QVERIFY(testsupport::writeFile(road.thumbnail(n), "old " + QByteArray::number(n)));

    ListRequest(road.context, ListRequest::Paging::Paged).run(Url);

    QCOMPARE(road.pages(), (QStringList{pagedUrl(Url, 1), pagedUrl(Url, 2), pagedUrl(Url, 3)}));
    QCOMPARE(road.target.items.size(), 120);
    QCOMPARE(road.target.items.first(), QStringLiteral("vid0:0"));
    QCOMPARE(road.target.items.at(57), QStringLiteral("vid57:57"));
    QCOMPARE(road.target.items.last(), QStringLiteral("vid119:119"));
    QCOMPARE(testsupport::readFile(road.thumbnail(7)), QByteArray("vid7"));
    QVERIFY(!QFile::exists(road.thumbnail(9))); // never the old picture beside the new video 9
    QCOMPARE(testsupport::readFile(road.thumbnail(119)), QByteArray("vid119"));
    QCOMPARE(testsupport::readFile(road.thumbnail(130)), QByteArray("old 130")); // beyond this fill
    QVERIFY(road.stopFlag); // the total was reached
    // Each page's transfer comes after what the user must see of it has been painted.
    QCOMPARE(road.target.log.mid(0, 4), (QStringList{"begin", "clear", "running", "paint"}));
    QCOMPARE(road.target.log.count("paint"), 3);
    QCOMPARE(road.target.log.mid(road.target.log.size() - 2), (QStringList{"idle", "end"}));
    QVERIFY(road.target.log.contains("caption 120/119 Video"));
    QVERIFY(road.target.log.contains("position 120"));
    QVERIFY(!QFile::exists(road.appPath + "youtube.xml"));
    QVERIFY(!road.document.active());
}

void TestFill::thumbnailsOff()
{
    Road road;
    road.serve("3", {3});
    road.searchThumbs = false;
    QVERIFY(testsupport::writeFile(road.thumbnail(1), "a picture of another video"));

    ListRequest(road.context, ListRequest::Paging::Paged).run(Url);

    QCOMPARE(road.downloader.urls(), QStringList{pagedUrl(Url, 1)});
    QCOMPARE(road.target.items.size(), 3);
    QVERIFY(!QFile::exists(road.thumbnail(1))); // never shown beside the new video 1
}

void TestFill::onlyWebThumbnailAddressesAreFetched_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("fetched");

    QTest::newRow("http") << "http://svc.test/thumb/a.jpg" << true;
    QTest::newRow("https, scheme in capitals") << "HTTPS://svc.test/thumb/a.jpg" << true;
    QTest::newRow("local file") << "file:///etc/hostname" << false;
    QTest::newRow("local file, short form") << "file:thumb.jpg" << false;
    QTest::newRow("another scheme") << "ftp://svc.test/thumb/a.jpg" << false;
    QTest::newRow("a path") << "/etc/hostname" << false;
    QTest::newRow("http without a host") << "http:///etc/hostname" << false;
    QTest::newRow("empty") << "" << false;
}

// A thumbnail address is outside text (a feed cuts it out of a description): whatever downloader is installed,
// nothing but a web address is handed to it, so no local file is ever copied into Temp, and from there into a
// favorite's stored picture.
void TestFill::onlyWebThumbnailAddressesAreFetched()
{
    QFETCH(QString, address);
    QFETCH(bool, fetched);

    Road road;
    road.downloader.setFallbackBody("whatever the address named");
    Video video;
    video.id = "a";
    video.thumbnail_url = address;
    {
        service::ListFill fill(road.context, 0);
        fill.addServiceVideo(video);
    }

    QCOMPARE(road.downloader.urls(), fetched ? QStringList{address} : QStringList{});
    QCOMPARE(QFile::exists(road.thumbnail(0)), fetched);
    QCOMPARE(road.target.items, QStringList{"a:0"}); // listed all the same
}

void TestFill::pagedAndSinglePage_data()
{
    QTest::addColumn<bool>("paged");
    QTest::addColumn<QString>("total");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("items");
    QTest::addColumn<bool>("stopFlag");

    QTest::newRow("paged, beyond twenty pages") << true << "5000" << 20 << 1000 << false;
    QTest::newRow("paged, short pages") << true << "80" << 20 << 20 * 3 << false;
    QTest::newRow("single page") << false << "5000" << 1 << 50 << false;
}

void TestFill::pagedAndSinglePage()
{
    QFETCH(bool, paged);
    QFETCH(QString, total);
    QFETCH(int, pages);
    QFETCH(int, items);
    QFETCH(bool, stopFlag);

    Road road;
    road.searchThumbs = false;
    const int perPage = items / pages;
    if (paged)
        road.serve(total, QList<int>(20, perPage));
    else
        road.downloader.setBody(Url, listAnswer(total, numberedVideos(0, perPage, ThumbBase)));

    ListRequest(road.context, paged ? ListRequest::Paging::Paged : ListRequest::Paging::SinglePage).run(Url);

    QCOMPARE(road.pages().size(), pages);
    if (!paged)
        QCOMPARE(road.pages(), QStringList{Url}); // sent unchanged
    QCOMPARE(road.target.items.size(), items);
    QCOMPARE(road.stopFlag, stopFlag);
}

void TestFill::noVideoFound_data()
{
    QTest::addColumn<QString>("total");
    QTest::newRow("empty") << "";
    QTest::newRow("minus one") << "-1";
}

void TestFill::noVideoFound()
{
    QFETCH(QString, total);

    Road road;
    road.serve("60", {50});
    road.downloader.setBody(pagedUrl(Url, 2), listAnswer(total, numberedVideos(50, 10, ThumbBase)));

    ListRequest(road.context, ListRequest::Paging::Paged).run(Url);

    QCOMPARE(road.pages().size(), 2);
    QCOMPARE(road.target.items.size(), 50); // the first page's videos stay
    QCOMPARE(road.target.log.mid(road.target.log.size() - 3),
             (QStringList{"caption No Video Found", "idle", "end"}));
    QVERIFY(!road.stopFlag);
}

void TestFill::failureEndsTheFill()
{
    Road road;
    road.serve("200", {50, 50});

    try {
        ListRequest(road.context, ListRequest::Paging::Paged).run(Url);
        QFAIL("the third page cannot be downloaded");
    } catch (const platform::core::Failure &failure) {
        QCOMPARE(failure.message(), QStringLiteral("Internet Connection Problem!"));
    }
    QCOMPARE(road.target.items.size(), 100);
    QCOMPARE(road.target.log.mid(road.target.log.size() - 2), (QStringList{"idle", "end"}));
    QVERIFY(!QFile::exists(road.appPath + "youtube.xml"));
}

void TestFill::supersededFillEndsQuietly_data()
{
    QTest::addColumn<service::ListFill::Source>("newerSource");
    QTest::newRow("by a service fill") << service::ListFill::Source::Service;
    QTest::newRow("by a listing of stored rows") << service::ListFill::Source::Stored;
}

// A fill that a newer one overtakes inside its message processing writes nothing more, wherever it stood.
void TestFill::supersededFillEndsQuietly()
{
    QFETCH(service::ListFill::Source, newerSource);
    Road road;
    road.serve("100", {50, 50});
    int passes = 0;
    const platform::ui::loop::ScopedProcessMessagesHook hook([&](int) {
        if (++passes != 10)
            return;
        {
            const service::ListFill newer(road.context, 1, service::ListFill::Buttons::Keep, newerSource);
            Video stored;
            stored.id = QStringLiteral("stored");
            newer.addStoredVideo(stored, 5);
        }
        road.target.log.append("newer ended");
    });

    ListRequest(road.context, ListRequest::Paging::Paged).run(Url);

    const qsizetype overtaken = road.target.log.indexOf("newer ended");
    QVERIFY(overtaken > 0);
    // The newer fill is held and ends within the older one's hold, each end painted at once.
    QCOMPARE(road.target.log.mid(overtaken - 1), (QStringList{"end", "newer ended", "idle", "end"}));
    QCOMPARE(road.target.log.count("begin"), 2);
    QCOMPARE(road.target.items.last(), QStringLiteral("stored:"));   // the newer fill's list stays as it left it
    QCOMPARE(road.pages(), QStringList{pagedUrl(Url, 1)});
    QCOMPARE(road.listMode, 1);
    QVERIFY(!road.stopFlag);
    QVERIFY(!QFile::exists(road.appPath + "youtube.xml"));
}

void TestFill::storedFill_data()
{
    QTest::addColumn<bool>("stopFlag");
    QTest::addColumn<bool>("fails");
    QTest::newRow("stop flag set") << true << false;
    QTest::newRow("stop flag clear") << false << false;
    QTest::newRow("failure in the walk") << true << true;
}

// A listing of stored rows: its items tied to their rows, the list disabled from its clearing to the end of
// the walk however the walk ends, the Search/Stop pair and StopFlag left as they were.
void TestFill::storedFill()
{
    QFETCH(bool, stopFlag);
    QFETCH(bool, fails);
    Road road;
    road.stopFlag = stopFlag;
    try {
        const service::ListFill fill(road.context, 2, service::ListFill::Buttons::Keep,
                                     service::ListFill::Source::Stored);
        Video video;
        video.id = QStringLiteral("first");
        fill.addStoredVideo(video, 41);
        if (fails)
            throw platform::core::Failure(QStringLiteral("Cannot perform this operation on a closed dataset"));
        video.id = QStringLiteral("second");
        fill.addStoredVideo(video, 42);
    } catch (const platform::core::Failure &) {
        QVERIFY(fails);
    }
    const QStringList walked = fails ? QStringList{"add  tie 41"} : QStringList{"add  tie 41", "add  tie 42"};
    QCOMPARE(road.target.log, (QStringList{"begin", "clear", "disabled"} + walked + QStringList{"enabled", "end"}));
    QCOMPARE(road.listMode, 2);
    QCOMPARE(road.stopFlag, stopFlag);
}

void TestFill::thumbnailRenewal_data()
{
    using Result = platform::net::FileDownloader::Result;
    QTest::addColumn<bool>("searchThumbs");
    QTest::addColumn<QString>("address");
    QTest::addColumn<Result>("result");
    QTest::addColumn<QByteArray>("heldWhenAsked");
    QTest::addColumn<QByteArray>("left"); // the file afterwards, "<none>" for none

    const QString web = ThumbBase + "a.jpg";
    QTest::newRow("the picture arrives") << true << web << Result::Done << QByteArray("old") << QByteArray("new picture");
    QTest::newRow("the download fails") << true << web << Result::Failed << QByteArray("old") << QByteArray("<none>");
    QTest::newRow("the user stops it") << true << web << Result::Stopped << QByteArray("old") << QByteArray("<none>");
    QTest::newRow("thumbnails off") << false << web << Result::Done << QByteArray("<not asked>")
                                    << QByteArray("<none>");
    QTest::newRow("no web address") << true << "file:///etc/hostname" << Result::Done << QByteArray("<not asked>")
                                    << QByteArray("<none>");
}

// The thumbnail file of a number never holds another video's picture once the fill has come to that number: the
// download puts the new picture in the old one's place in one step (the old file stays until then, so nothing is
// removed that the download replaces), and in every other case the old one goes.
void TestFill::thumbnailRenewal()
{
    using Result = platform::net::FileDownloader::Result;
    QFETCH(bool, searchThumbs);
    QFETCH(QString, address);
    QFETCH(Result, result);
    QFETCH(QByteArray, heldWhenAsked);
    QFETCH(QByteArray, left);

    Road road;
    road.searchThumbs = searchThumbs;
    OneResultDownloader downloader(result);
    const service::ScopedFileDownloader installed(downloader);
    QVERIFY(testsupport::writeFile(road.thumbnail(0), "old"));
    Video video;
    video.id = "a";
    video.thumbnail_url = address;
    bool stopped = false;
    {
        service::ListFill fill(road.context, 0);
        try {
            fill.addServiceVideo(video);
        } catch (const TransferStopped &) {
            stopped = true;
        }
    }

    QCOMPARE(stopped, result == Result::Stopped && heldWhenAsked != "<not asked>");
    QCOMPARE(downloader.heldWhenAsked, heldWhenAsked);
    QCOMPARE(QFile::exists(road.thumbnail(0)) ? testsupport::readFile(road.thumbnail(0)) : QByteArray("<none>"), left);
}

QTEST_GUILESS_MAIN(TestFill)
#include "tst_client_service_fill.moc"
