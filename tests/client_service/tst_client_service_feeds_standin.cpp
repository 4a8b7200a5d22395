/*
 * Runs the feeds and the friends list end to end against a StandinServer. Each test starts a fresh
 * server with a catalogue and builds a fixture whose network downloads go to the server's service
 * and feed hosts. init then clears the requests recorded during setup, and cleanup tears down both
 * fixture and server. Cases trigger bar actions and compare the server's recorded requests
 * (filtered by path prefix), the list slots, the files in Temp and the error boxes with what the
 * server's catalogue says should appear.
 */
#include "mainwindowfixture.h"

#include "client/list/listslots.h"
#include "platform/ui/barbutton.h"
#include "platform/ui/combobox.h"
#include "platform/ui/listview/listview.h"
#include "platform/ui/progressitem.h"
#include "platform/ui/textbox.h"
#include "standin/standinserver.h"
#include "tests/support/testfiles.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTest>

// The feeds and the friends list end to end: the real downloader against the stand-in service on 127.0.0.1,
// whose feeds live on a host of their own.
class TestFeedsStandin : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        server = std::make_unique<standin::StandinServer>();
        server->setCatalogue(120, 7);
        QVERIFY(server->start());
        f = std::make_unique<MainWindowFixture>(server->serviceHost(), MainWindowFixture::Downloads::Network,
                                                server->feedHost());
        // Setup may already have made requests; clearing them leaves only the test's own in the
        // record.
        server->clearRequests();
    }
    void cleanup()
    {
        // The fixture goes first, while the server it talks to is still running.
        f.reset();
        server.reset();
    }

    void feed_data();
    void feed();
    void feedFaults_data();
    void feedFaults();
    void friendsAndTheirVideos();
    void friendsOfAnUnknownUser();

private:
    // Keeps the recorded requests whose path starts with the prefix, in the order the server
    // received them.
    QList<standin::RecordedRequest> served(const QByteArray &pathPrefix) const
    {
        QList<standin::RecordedRequest> result;
        for (const auto &request : server->requests()) {
            if (request.path().startsWith(pathPrefix))
                result.append(request);
        }
        return result;
    }
    QStringList slotTexts(int slot) const
    {
        QStringList result;
        for (int i = 0; i < f->window().lv->count(); ++i)
            result.append(f->window().lv->slot(i, slot));
        return result;
    }
    // Saved thumbnails are counted as the plain files in the application's Temp folder.
    QStringList thumbnailFiles() const
    {
        return QDir(f->appPath() + "Temp").entryList(QDir::Files);
    }
    void verifyEnded() const
    {
        f->verifySearchShown();
        f->verifyFirstDocumentFreed();
    }

    std::unique_ptr<standin::StandinServer> server;
    std::unique_ptr<MainWindowFixture> f;
};

void TestFeedsStandin::feed_data()
{
    QTest::addColumn<bool>("thumbnails");
    QTest::newRow("thumbnails on") << true;
    QTest::newRow("thumbnails off") << false;
}

void TestFeedsStandin::feed()
{
    QFETCH(bool, thumbnails);
    TfMain &w = f->window();
    w.SearchThumbs = thumbnails;

    w.dxBarButton12->trigger(); // Most Viewed Videos, All Time

    QVERIFY2(f->boxes.boxes.isEmpty(), qPrintable(f->boxes.errors().join('|')));
    const auto catalogue = server->catalogue();
    const QList<int> videos = *catalogue->feed("top_viewed");
    const auto feeds = served("/rss/");
    QCOMPARE(feeds.size(), 1);
    // Exactly one feed request is made, to the feed's path, on the feed host rather than the
    // service host.
    QCOMPARE(feeds[0].target, QByteArray("/rss/global/top_viewed.rss"));
    QCOMPARE(feeds[0].host, server->feedHost().toUtf8());

    // The fourth item of the stand-in's feeds is no video: it takes number 3 and lists nothing.
    QStringList ids;
    QStringList numbers;
    QStringList thumbnailPaths;
    for (int i = 0; i < videos.size(); ++i) {
        ids.append(catalogue->video(videos[i]).id);
        // Numbers skip the non-video fourth item: video i gets i for i < 3 and i + 1 after, so the
        // fourth video is number 4.
        numbers.append(QString::number(i < 3 ? i : i + 1));
        thumbnailPaths.append("/thumb/" + ids.last() + ".jpg");
    }
    QCOMPARE(slotTexts(list::SlotVideoId), ids);
    QCOMPARE(slotTexts(list::SlotNo), numbers);
    QCOMPARE(slotTexts(list::SlotTitle).first(), catalogue->video(videos[0]).title);
    QCOMPARE(slotTexts(list::SlotAuthor).last(), catalogue->video(videos.last()).author);
    // The position counts every item, the non-video one included, so it is videos + 1, but never
    // more than pb's max.
    QCOMPARE(w.pb->position(), qMin(videos.size() + 1, w.pb->max()));

    QStringList fetched;
    for (const auto &request : served("/thumb/"))
        fetched.append(QString::fromUtf8(request.path()));
    QCOMPARE(fetched, thumbnails ? thumbnailPaths : QStringList{});
    QCOMPARE(thumbnailFiles().size(), thumbnails ? videos.size() : 0);
    if (thumbnails) {
        QCOMPARE(testsupport::readFile(f->thumbnail(0)), catalogue->thumbnailJpeg(videos[0]));
        // thumbnail(4) holds videos[3]'s picture because number 3 went to the non-video item.
        QCOMPARE(testsupport::readFile(f->thumbnail(4)), catalogue->thumbnailJpeg(videos[3]));
    }
    QVERIFY(!QFile::exists(f->thumbnail(3)));
    verifyEnded();
}

void TestFeedsStandin::feedFaults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("error"); // empty: none; "*": any one
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("thumbnails");

    const QString internet = "Internet Connection Problem!";
    // Feed transport faults all surface as the connection message and leave the list empty.
    QTest::newRow("feed not found") << "status:404@/rss/global/top_rated.rss" << internet << 0 << 0;
    QTest::newRow("status 500") << "status:500@/rss/*" << internet << 0 << 0;
    QTest::newRow("cut body") << "cut@/rss/*" << internet << 0 << 0;
    QTest::newRow("closed without answer") << "close@/rss/*" << internet << 0 << 0;
    // Malformed or empty bodies raise a single box whose wording is left open.
    QTest::newRow("malformed XML") << "malformed@/rss/*" << "*" << 0 << 0;
    QTest::newRow("empty body") << "empty@/rss/*" << "*" << 0 << 0;
    // Thumbnail faults raise no box; all 25 items are listed, but no picture file is written.
    QTest::newRow("thumbnails missing") << "status:404@/thumb/*" << "" << 25 << 0;
    QTest::newRow("thumbnails cut") << "cut@/thumb/*" << "" << 25 << 0;
}

void TestFeedsStandin::feedFaults()
{
    QFETCH(QString, fault);
    QFETCH(QString, error);
    QFETCH(int, items);
    QFETCH(int, thumbnails);

    QString parseError;
    // A fault text that does not parse fails the test with the parser's message.
    const auto rule = standin::FaultRule::parse(fault, &parseError);
    QVERIFY2(rule, qPrintable(parseError));
    server->addFault(*rule);
    QCOMPARE(server->catalogue()->feed("top_rated")->size(), 25);

    f->window().dxBarButton7->trigger();

    if (error.isEmpty())
        QVERIFY2(f->boxes.boxes.isEmpty(), qPrintable(f->boxes.errors().join('|')));
    else if (error == u"*")
        QCOMPARE(f->boxes.errors().size(), 1);
    else
        QCOMPARE(f->boxes.errors(), QStringList{error});
    QCOMPARE(f->window().lv->count(), items);
    QCOMPARE(thumbnailFiles().size(), thumbnails);
    verifyEnded();
}

void TestFeedsStandin::friendsAndTheirVideos()
{
    TfMain &w = f->window();
    const auto catalogue = server->catalogue();
    const int user = catalogue->userIndex("varnelo");
    QStringList lines;
    // Expected lines come from the catalogue: the friend's name, upload count, favourite count and
    // friend count, formatted like the reader's lines.
    for (int other : catalogue->friends(user)) {
        lines.append(QStringLiteral("%1 Upload:%2 Favorite:%3 Friends%4")
                         .arg(catalogue->users().at(other).name)
                         .arg(catalogue->byUser(other).size())
                         .arg(catalogue->favorites(other).size())
                         .arg(catalogue->friends(other).size()));
    }
    QVERIFY(!lines.isEmpty());

    w.dxBarButton24->trigger();

    QVERIFY2(f->boxes.boxes.isEmpty(), qPrintable(f->boxes.errors().join('|')));
    QCOMPARE(served("/api2_rest").size(), 1);
    // The single API request asks for the user "varnelo", whose friends are expected above.
    QCOMPARE(served("/api2_rest")[0].query("user"), QStringLiteral("varnelo"));
    QCOMPARE(w.cxFriend->items(), lines);
    verifyEnded();

    // Moving down in cxFriend picks the first friend line and puts that friend's name into cxuser.
    QTest::keyClick(w.cxFriend, Qt::Key_Down);
    const QString chosen = catalogue->users().at(catalogue->friends(user).first()).name;
    QCOMPARE(w.cxuser->text(), chosen);
    w.SearchThumbs = false;
    w.dxBarButton25->trigger(); // "Uploaded Videos"

    QVERIFY2(f->boxes.boxes.isEmpty(), qPrintable(f->boxes.errors().join('|')));
    // The follow-up request asks for the chosen friend, and every listed row carries that friend
    // as author.
    QCOMPARE(served("/api2_rest").last().query("user"), chosen);
    QCOMPARE(w.lv->count(), catalogue->byUser(catalogue->userIndex(chosen)).size());
    QCOMPARE(slotTexts(list::SlotAuthor), QStringList(w.lv->count(), chosen));
}

void TestFeedsStandin::friendsOfAnUnknownUser()
{
    TfMain &w = f->window();
    // A preset line shows that the unknown user's answer clears cxFriend without raising a box.
    w.cxFriend->appendItem("old Upload:1 Favorite:1 Friends1");
    w.cxuser->setText("nobody");

    w.dxBarButton24->trigger();

    QVERIFY2(f->boxes.boxes.isEmpty(), qPrintable(f->boxes.errors().join('|')));
    QCOMPARE(served("/api2_rest")[0].query("user"), QStringLiteral("nobody"));
    QCOMPARE(w.cxFriend->items(), QStringList{});
    verifyEnded();
}

QTEST_MAIN(TestFeedsStandin)
#include "tst_client_service_feeds_standin.moc"
