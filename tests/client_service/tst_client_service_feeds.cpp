/*
 * Drives the main window's RSS commands through MainWindowFixture, using a recording downloader
 * that serves whatever body is set for an exact address. Each case sets bodies, triggers a bar
 * action by its object name, then checks the results. The checks cover recorded addresses and file
 * names, error boxes, slot texts, pb's state, ListMode and StopFlag, and that the window ended
 * with search shown and the first document freed. ScopedProcessMessagesHook calls back during each
 * message processing the request does, letting a case look at the window mid-request, press stop,
 * or start a nested request.
 */
#include "feedfixtures.h"
#include "listanswer.h"
#include "mainwindowfixture.h"

#include "client/list/listslots.h"
#include "platform/ui/barbutton.h"
#include "platform/ui/combobox.h"
#include "platform/ui/guard.h"
#include "platform/ui/listview/listview.h"
#include "platform/ui/loop/messageloop.h"
#include "platform/ui/loop/screencursor.h"
#include "platform/ui/progressitem.h"
#include "tests/support/testfiles.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAction>
#include <QFile>
#include <QMenu>
#include <QProgressBar>
#include <QTest>

using namespace feedfixtures;
using platform::ui::loop::ScopedProcessMessagesHook;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Bodies are keyed by the exact address string, so this one must match what the list command
// requests, character for character.
const QString Featured =
    QStringLiteral("http://svc.test/api2_rest?method=youtube.videos.list_featured&dev_id=ABCDEFGHIJ1");

// Each thumbnail gets distinct bytes, so a saved file can be traced to its address: "a" gives
// "picture a".
QByteArray picture(const QString &name)
{
    return "picture " + name.toUtf8();
}

// Every thumbnail of the fixtures, each with its own picture.
void serveThumbnails(platform::net::RecordingFileDownloader &downloader)
{
    // Addresses are ThumbBase plus the name plus ".jpg", so these are the ones thumbnailOf('a')
    // and similar produce.
    for (const char *name : {"a", "b", "c", "x", "y", "z"})
        downloader.setBody(ThumbBase + name + ".jpg", picture(name));
}

// Body serves the case's bytes; Fails sets no body, so the download fails; NoFile makes the
// download report success while writing no answer file.
enum class Delivery { Body, Fails, NoFile };

} // namespace

// The feed commands and the feed request against recorded downloads.
class TestFeeds : public QObject
{
    Q_OBJECT

private slots:
    void commands_data();
    void commands();
    void feedFill_data();
    void feedFill();
    void failures_data();
    void failures();
    void linkWithoutVideoKey();
    void localPictureNeverCopied();
    void stopAfterFirstItem();
    void progressHeldWithinMax();
    void nested_data();
    void nested();

private:
    // Collects one slot's text for every index below lv's count, in list order.
    static QStringList slotTexts(TfMain &w, int slot)
    {
        QStringList result;
        for (int i = 0; i < w.lv->count(); ++i)
            result.append(w.lv->slot(i, slot));
        return result;
    }
    // Finds the action by its object name, as the commands table lists them, and triggers it.
    static void trigger(TfMain &w, const QString &command)
    {
        w.findChild<QAction *>(command)->trigger();
    }
    // Every finished request, whether it listed, failed or was superseded, must leave the window
    // in this state.
    static void verifyEnded(MainWindowFixture &f)
    {
        f.verifySearchShown();
        f.verifyFirstDocumentFreed();
    }
};

void TestFeeds::commands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("feed");

    // Columns are the action's object name, its submenu's title, its caption (also its tooltip)
    // and the feed name that feedUrl turns into an address.
    QTest::newRow("Recently Added") << "dxBarButton4" << "Video" << "Recently Added" << "recently_added";
    QTest::newRow("Recently Featured") << "dxBarButton5" << "Video" << "Recently Featured" << "recently_featured";
    QTest::newRow("Top Favorites") << "dxBarButton6" << "Video" << "Top Favorites" << "top_favorites";
    QTest::newRow("Top Rated") << "dxBarButton7" << "Video" << "Top Rated" << "top_rated";
    QTest::newRow("viewed today") << "dxBarButton9" << "Most Viewed Videos" << "Today" << "top_viewed_today";
    QTest::newRow("viewed this week") << "dxBarButton10" << "Most Viewed Videos" << "This Week" << "top_viewed_week";
    QTest::newRow("viewed this month") << "dxBarButton11" << "Most Viewed Videos" << "This Month"
                                       << "top_viewed_month";
    QTest::newRow("viewed all time") << "dxBarButton12" << "Most Viewed Videos" << "All Time" << "top_viewed";
    QTest::newRow("discussed today") << "dxBarButton13" << "Most Discussed Videos" << "Today"
                                     << "most_discussed_today";
    QTest::newRow("discussed this week") << "dxBarButton14" << "Most Discussed Videos" << "This Week"
                                         << "most_discussed_week";
    QTest::newRow("discussed this month") << "dxBarButton15" << "Most Discussed Videos" << "This Month"
                                          << "most_discussed_month";
}

void TestFeeds::commands()
{
    QFETCH(QString, command);
    QFETCH(QString, menu);
    QFETCH(QString, caption);
    QFETCH(QString, feed);

    MainWindowFixture f;
    TfMain &w = f.window();
    auto *action = w.findChild<QAction *>(command);
    QVERIFY(action);
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->toolTip(), caption);
    const auto *subMenu = qobject_cast<const QMenu *>(action->parent());
    QVERIFY(subMenu);
    QCOMPARE(subMenu->title(), menu);
    // Each submenu must hang under the "RSS" menu.
    QCOMPARE(qobject_cast<const QMenu *>(subMenu->parent())->title(), QStringLiteral("RSS"));

    action->trigger();

    // A command makes exactly one download, to its feed's address, saved as youtuberss.xml in the
    // application path.
    QCOMPARE(f.downloader.urls(), QStringList{feedUrl(feed)});
    QCOMPARE(f.downloader.fileNames(), QStringList{f.appPath() + "youtuberss.xml"});
    QCOMPARE(f.boxes.errors(), QStringList{"Internet Connection Problem!"}); // the recorder has no feed
    verifyEnded(f);
}

void TestFeeds::feedFill_data()
{
    QTest::addColumn<bool>("thumbnails");
    QTest::newRow("thumbnails on") << true;
    QTest::newRow("thumbnails off") << false;
}

void TestFeeds::feedFill()
{
    QFETCH(bool, thumbnails);

    MainWindowFixture f;
    TfMain &w = f.window();
    f.downloader.setBody(feedUrl("recently_added"), threeItemFeed());
    serveThumbnails(f.downloader);
    // Pictures of an earlier list: each number this feed uses must never show another video's picture.
    for (int n : {0, 1, 2, 3})
        QVERIFY(writeFile(f.thumbnail(n), "old " + QByteArray::number(n)));
    // The preset state shows what a feed resets: ListMode and StopFlag change, while pb's max and
    // caption are left as an earlier request set them.
    w.SearchThumbs = thumbnails;
    w.ListMode = 1;
    w.StopFlag = true;
    w.pb->setMax(500);
    w.pb->setCaption("120/119 Video");
    bool swapped = false;
    // Each call overwrites swapped, so it holds the state seen at the last message processing:
    // btnsearch hidden and btndur shown while the request is still running.
    const ScopedProcessMessagesHook hook([&](int) { swapped = !w.btnsearch->itemVisible() && w.btndur->itemVisible(); });

    trigger(w, "dxBarButton4");

    // When a box did appear, its error texts become the failure message.
    QVERIFY2(f.boxes.boxes.isEmpty(), qPrintable(f.boxes.errors().join('|')));
    // C's description yields no picture address: nothing is fetched for it.
    const QStringList fetched = thumbnails ? QStringList{feedUrl("recently_added"), thumbnailOf('a'), thumbnailOf('b')}
                                           : QStringList{feedUrl("recently_added")};
    QCOMPARE(f.downloader.urls(), fetched);
    if (thumbnails)
        QCOMPARE(f.downloader.fileNames().mid(1), (QStringList{f.thumbnail(0), f.thumbnail(1)}));
    QCOMPARE(slotTexts(w, list::SlotVideoId), (QStringList{"AAAAAAAAAAA", "CCCCCCCCCCC"}));
    QCOMPARE(slotTexts(w, list::SlotNo), (QStringList{"0", "2"})); // B took number 1 and adds no item
    QCOMPARE(slotTexts(w, list::SlotTitle), (QStringList{"First", "Rock & Roll <live>"}));
    QCOMPARE(slotTexts(w, list::SlotAuthor), (QStringList{"alice", ""}));
    QCOMPARE(slotTexts(w, list::SlotUrl),
             (QStringList{"http://svc.test/?v=AAAAAAAAAAA", "http://svc.test/watch?v=CCCCCCCCCCC&feature=rss"}));
    // C's thumbnail slot is empty because its description cut to nothing.
    QCOMPARE(slotTexts(w, list::SlotThumbnail), (QStringList{"http://svc.test/thumb/a.jpg", ""}));
    // A feed carries no view counts, so the slot stays empty.
    QCOMPARE(slotTexts(w, list::SlotViews), (QStringList{"", ""}));
    // Position 3 counts every item, B included, and stays within the preset max of 500.
    QCOMPARE(w.pb->position(), 3);
    QCOMPARE(w.pb->max(), 500);
    QCOMPARE(w.pb->caption(), QStringLiteral("120/119 Video"));
    QCOMPARE(w.ListMode, 0);
    QVERIFY(!w.StopFlag);
    QVERIFY(swapped);
    verifyEnded(f);
    // Either way the "old" contents are gone: the fetched picture replaces them, and with
    // thumbnails off nothing takes their place.
    QCOMPARE(readFile(f.thumbnail(0)), thumbnails ? picture("a") : QByteArray("<missing>"));
    QCOMPARE(readFile(f.thumbnail(1)), thumbnails ? picture("b") : QByteArray("<missing>"));
    // Number 2 belongs to C, which has no picture, so no file exists for it.
    QVERIFY(!QFile::exists(f.thumbnail(2)));
    QCOMPARE(readFile(f.thumbnail(3)), QByteArray("old 3")); // beyond this feed
}

void TestFeeds::failures_data()
{
    QTest::addColumn<Delivery>("delivery");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error"); // empty: none; "*": any one
    QTest::addColumn<int>("position");

    // A valid item used to show that something after a fault, or outside the channel, still lists
    // nothing.
    const QByteArray listItem = "<item><title>t</title><link>http://svc.test/?v=AAAAAAAAAAA</link></item>";
    QTest::newRow("download fails") << Delivery::Fails << QByteArray() << "Internet Connection Problem!" << 0;
    QTest::newRow("answer file missing") << Delivery::NoFile << QByteArray() << "*headlines* file Error?!" << 0;
    // A truncated answer raises a single box; its exact wording is left open.
    QTest::newRow("truncated") << Delivery::Body << QByteArray("<rss><channel>" + listItem + "<item><ti") << "*" << 0;
    // With no child under the root, the read fails on index 0 and shows the index message.
    QTest::newRow("root without child") << Delivery::Body << QByteArray("<rss/>") << "List index out of bounds (0)"
                                        << 0;
    QTest::newRow("not XML") << Delivery::Body << QByteArray("<html>Not Found") << "*" << 0;
    QTest::newRow("empty channel") << Delivery::Body << QByteArray("<rss><channel/></rss>") << "" << 0;
    QTest::newRow("no items") << Delivery::Body
                              << QByteArray("<rss><channel><title>t</title><link>l</link></channel></rss>") << "" << 0;
    // Items placed directly under rss, with no channel around them, list nothing and raise no box.
    QTest::newRow("missing channel") << Delivery::Body << QByteArray("<rss>" + listItem + "</rss>") << "" << 0;
    // Items without links list nothing, yet each still advances pb, giving position 2.
    QTest::newRow("items without links or pictures")
        << Delivery::Body
        << QByteArray("<rss><channel><item><title>t</title></item><item><description>words</description></item>"
                      "</channel></rss>")
        << "" << 2;
    // A list answer read as a feed lists nothing and raises no box.
    QTest::newRow("a list answer") << Delivery::Body
                                   << listAnswer("1", numberedVideos(0, 1, ThumbBase)) << "" << 0;
    QTest::newRow("the service's error answer") << Delivery::Body << errorAnswer() << "" << 0;
    // An element inside the title fails the whole read with this message, so even the valid item
    // after it is not listed.
    QTest::newRow("markup in a title")
        << Delivery::Body << QByteArray("<rss><channel><item><title>a<b/>c</title></item>" + listItem + "</channel></rss>")
        << "Element does not contain a single text node." << 0;
}

// A feed that lists nothing: the list stays empty, the message is the failure's (or none), and the window is
// ready for the next command.
void TestFeeds::failures()
{
    QFETCH(Delivery, delivery);
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    QFETCH(int, position);

    MainWindowFixture f;
    TfMain &w = f.window();
    if (delivery == Delivery::Body)
        f.downloader.setBody(feedUrl("top_rated"), body);
    f.downloader.setSucceedWithoutWriting(delivery == Delivery::NoFile);
    // The preset row and ListMode 2 show that a failed feed still clears the list and resets
    // ListMode to 0.
    service::Video old;
    old.id = "OLDOLDOLDOL";
    w.Vekle(old);
    w.ListMode = 2;

    trigger(w, "dxBarButton7");

    // An empty error means no box, "*" means exactly one box with any text, and anything else must
    // match the single box exactly.
    if (error.isEmpty())
        QVERIFY2(f.boxes.boxes.isEmpty(), qPrintable(f.boxes.errors().join('|')));
    else if (error == u"*")
        QCOMPARE(f.boxes.errors().size(), 1);
    else
        QCOMPARE(f.boxes.errors(), QStringList{error});
    QCOMPARE(w.lv->count(), 0);
    QCOMPARE(w.pb->position(), position);
    QCOMPARE(w.ListMode, 0);
    QCOMPARE(f.downloader.urls(), QStringList{feedUrl("top_rated")}); // no picture address in any of them
    verifyEnded(f);
}

// Links that are no watch page still yield an id by the cut, and the item is listed under it.
void TestFeeds::linkWithoutVideoKey()
{
    MainWindowFixture f;
    TfMain &w = f.window();
    f.downloader.setBody(feedUrl("top_rated"),
                         "<rss><channel><item><link>http://svc.test/watch</link></item>"
                         "<item><link>http://svc.test/dev=1/?v=abcdefghijk</link></item></channel></rss>");

    trigger(w, "dxBarButton7");

    QVERIFY(f.boxes.boxes.isEmpty());
    QCOMPARE(slotTexts(w, list::SlotVideoId), (QStringList{"ttp://svc.t", "1/?v=abcdef"}));
    verifyEnded(f);
}

// A feed names its pictures in outside text; one that names a local file never has it copied into Temp (where
// the details panel would show it and Favorite would store it), whatever downloader is installed.
void TestFeeds::localPictureNeverCopied()
{
    MainWindowFixture f;
    TfMain &w = f.window();
    // The file sits in the application path, so a copy would be readable through the thumbnail
    // numbering.
    const QString secret = f.appPath() + "secret.txt";
    QVERIFY(writeFile(secret, "a local file"));
    const QByteArray item = "<item><link>http://svc.test/?v=AAAAAAAAAAA</link><description><![CDATA[<img src=\"file://"
        + secret.toUtf8() + "\" width=\"120\">]]></description></item>";
    f.downloader.setBody(feedUrl("top_rated"), "<rss><channel>" + item + "</channel></rss>");
    // Any address without a set body would receive "copied", so a fetch of the file address would
    // write thumbnail 0.
    f.downloader.setFallbackBody("copied");

    trigger(w, "dxBarButton7");

    QVERIFY(f.boxes.boxes.isEmpty());
    // The slot keeps the address exactly as cut, even though nothing is fetched from it.
    QCOMPARE(slotTexts(w, list::SlotThumbnail), QStringList{"file://" + secret});
    QCOMPARE(f.downloader.urls(), QStringList{feedUrl("top_rated")});
    QVERIFY(!QFile::exists(f.thumbnail(0)));
}

void TestFeeds::stopAfterFirstItem()
{
    MainWindowFixture f;
    TfMain &w = f.window();
    f.downloader.setBody(feedUrl("recently_added"), plainFeed("xyz"));
    serveThumbnails(f.downloader);
    // "Stop" in the message processing that follows the first item listed.
    const ScopedProcessMessagesHook hook([&w](int) {
        if (w.lv->count() == 1)
            static_cast<QAbstractButton *>(w.btndur)->click();
    });

    trigger(w, "dxBarButton4");

    QVERIFY(f.boxes.boxes.isEmpty());
    QCOMPARE(slotTexts(w, list::SlotVideoId), QStringList{"xxxxxxxxxxx"});
    // Only the first item's picture is fetched before the stop takes effect.
    QCOMPARE(f.downloader.urls(), (QStringList{feedUrl("recently_added"), thumbnailOf('x')}));
    QCOMPARE(w.pb->position(), 1);
    // StopFlag stays set after a stop, whereas feedFill shows that starting a feed clears it.
    QVERIFY(w.StopFlag);
    verifyEnded(f);
}

// The progress item's position never passes its maximum, which a feed leaves as an earlier request set it.
void TestFeeds::progressHeldWithinMax()
{
    MainWindowFixture f;
    TfMain &w = f.window();
    f.downloader.setBody(feedUrl("recently_added"), plainFeed("xyz"));
    w.SearchThumbs = false;
    w.pb->setMax(2);
    QList<int> positions;   // in the message processing that follows each item listed
    int listed = 0;
    const ScopedProcessMessagesHook hook([&](int) {
        // A position is recorded only when the count has grown since the last call, so there is
        // one entry per listed item.
        if (w.lv->count() > listed)
            positions.append(w.pb->position());
        listed = w.lv->count();
    });

    trigger(w, "dxBarButton4");

    QCOMPARE(w.lv->count(), 3);
    // The third item would reach 3, but the position is held at the max of 2.
    QCOMPARE(positions, (QList<int>{1, 2, 2}));
    QCOMPARE(w.pb->position(), 2);
    QCOMPARE(w.pb->max(), 2);
    // The progress bar inside pb shows the same held value.
    const auto *bar = w.pb->findChild<QProgressBar *>();
    QCOMPARE(bar->value(), 2);
}

void TestFeeds::nested_data()
{
    QTest::addColumn<QString>("outer");
    QTest::addColumn<QString>("inner");
    QTest::addColumn<QStringList>("innerUrls");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<int>("friendLines");

    // Each list holds what the inner request must fetch after the outer request's single answer
    // download: its own answer, then its thumbnails.
    const QStringList recentlyAdded{feedUrl("recently_added"), thumbnailOf('a'), thumbnailOf('b')};
    const QStringList topRated{feedUrl("top_rated"), thumbnailOf('x'), thumbnailOf('y')};
    const QStringList featured{Featured, ThumbBase + "500.jpg", ThumbBase + "501.jpg"};
    const QStringList friends{friendsUrl("varnelo")};
    const QStringList ac{"AAAAAAAAAAA", "CCCCCCCCCCC"};

    QTest::newRow("a feed in a feed") << "dxBarButton4" << "dxBarButton7" << topRated
                                      << QStringList{"xxxxxxxxxxx", "yyyyyyyyyyy"} << 0;
    QTest::newRow("a list in a feed") << "dxBarButton4" << "dxBarButton21" << featured
                                      << QStringList{"vid500", "vid501"} << 0;
    // The friends command fetches only its answer and lists no videos, but fills three friend
    // lines.
    QTest::newRow("friends in a feed") << "dxBarButton4" << "dxBarButton24" << friends << QStringList{} << 3;
    // A superseded list or friend request leaves the feed's two items and no friend lines.
    QTest::newRow("a feed in a list") << "dxBarButton21" << "dxBarButton4" << recentlyAdded << ac << 0;
    QTest::newRow("a feed in friends") << "dxBarButton24" << "dxBarButton4" << recentlyAdded << ac << 0;
    QTest::newRow("a list in friends") << "dxBarButton24" << "dxBarButton21" << featured
                                       << QStringList{"vid500", "vid501"} << 0;
}

// A request started inside another's message processing supersedes it: the older one ends quietly where it
// stood, fetching, reading and writing nothing more, and the window shows the newer one's outcome.
void TestFeeds::nested()
{
    QFETCH(QString, outer);
    QFETCH(QString, inner);
    QFETCH(QStringList, innerUrls);
    QFETCH(QStringList, ids);
    QFETCH(int, friendLines);

    MainWindowFixture f;
    TfMain &w = f.window();
    f.downloader.setBody(feedUrl("recently_added"), threeItemFeed());
    f.downloader.setBody(feedUrl("top_rated"), plainFeed("xy"));
    f.downloader.setBody(Featured, listAnswer("2", numberedVideos(500, 2, ThumbBase)));
    f.downloader.setBody(friendsUrl("varnelo"), threeFriends());
    serveThumbnails(f.downloader);
    for (const char *number : {"500", "501"})
        f.downloader.setBody(ThumbBase + number + ".jpg", picture(QString::fromLatin1(number)));
    bool fired = false;
    // The hook fires only once, at the outer request's first message processing, which starts the
    // inner request inside it.
    const ScopedProcessMessagesHook hook([&](int) {
        if (fired)
            return;
        fired = true;
        trigger(w, inner);
    });

    trigger(w, outer);

    QVERIFY(fired);
    QVERIFY2(f.boxes.boxes.isEmpty(), qPrintable(f.boxes.errors().join('|')));
    QCOMPARE(f.downloader.urls().mid(1), innerUrls); // the outer one fetched its answer, then nothing more
    QCOMPARE(slotTexts(w, list::SlotVideoId), ids);
    // Friend lines exist only when friends ran last, so an outer friends request leaves none
    // behind.
    QCOMPARE(w.cxFriend->items().size(), friendLines);
    verifyEnded(f);
}

// These tests build a real main window, so they need a full GUI application.
QTEST_MAIN(TestFeeds)
#include "tst_client_service_feeds.moc"
