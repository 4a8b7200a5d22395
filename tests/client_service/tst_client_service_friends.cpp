/*
 * Drives the main window through a fixture to check the Friends request and the Friend bar. The
 * fixture's recording downloader answers only the URLs given to setBody, and its message-box
 * recorder collects any errors shown. Each test builds a fresh MainWindowFixture and fills the
 * user box. It then triggers the Friends button through askFriends and checks the recorded URL and
 * file name, the friend combo's lines and text, the user box and the bar's visibility. The combo
 * and the user box are linked: a new combo text writes the name before its first blank into the
 * user box, which the Uploaded and Favorite Videos commands then read.
 */
#include "feedfixtures.h"
#include "listanswer.h"
#include "mainwindowfixture.h"

#include "client/list/listslots.h"
#include "client/service/serviceurls.h"
#include "platform/ui/bar.h"
#include "platform/ui/barbutton.h"
#include "platform/ui/combobox.h"
#include "platform/ui/listview/listview.h"
#include "platform/ui/loop/screencursor.h"
#include "platform/ui/textbox.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace feedfixtures;

namespace {

// Fixed request prefix and developer key; expected URLs are built from them by plain
// concatenation, so they must match the window's own byte for byte.
const QString Rest = QStringLiteral("http://svc.test/api2_rest?method=");
const QString Dev = QStringLiteral("&dev_id=ABCDEFGHIJ1");
// The combo lines expected once threeFriends() is served: a name, then the Upload, Favorite and
// Friends counts. The third friend has an empty name, so its line starts with a blank.
const QStringList ThreeLines{"alice Upload:12 Favorite:3 Friends5", "bob Upload:0 Favorite:1 Friends",
                             " Upload:1 Favorite:2 Friends3"};

// How noFriendsListed serves the answer. Body sets the row's bytes as the download's content.
// Fails sets nothing, so the download of the unanswered URL fails. NoFile makes the download
// report success without writing the answer file.
enum class Delivery { Body, Fails, NoFile };

} // namespace

// The Friend bar: the friends request, its combo and the hand-over of a chosen friend to the user box.
class TestFriends : public QObject
{
    Q_OBJECT

private slots:
    void requestUrl_data();
    void requestUrl();
    void friendsFill();
    void noFriendsListed_data();
    void noFriendsListed();
    void friendChange_data();
    void friendChange();
    void chosenFriendHandedOver();
    void typedFriendStaysAsTyped_data();
    void typedFriendStaysAsTyped();
    void onlyTheUserClosesTheBar();

private:
    // Found by object name. The bar starts hidden and each Friends request shows it.
    static platform::ui::Bar *friendBar(TfMain &w) { return w.findChild<platform::ui::Bar *>("Friend"); }
    // dxBarButton24 is the Friends button, as requestUrl checks through its text.
    static void askFriends(TfMain &w) { w.dxBarButton24->trigger(); }
    static void verifyEnded(MainWindowFixture &f)
    {
        // A finished request leaves the Friend bar shown, even when it failed, and must also pass
        // the fixture's first-document check.
        QVERIFY(!friendBar(f.window())->isHidden());
        f.verifyFirstDocumentFreed();
    }
};

void TestFriends::requestUrl_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("sent");

    QTest::newRow("the start-up user") << "varnelo" << "varnelo";
    QTest::newRow("empty, sent all the same") << "" << "";
    QTest::newRow("blanks kept") << " alice " << " alice ";
    // A name holding & or # must not add a query key or cut the URL off: & becomes %26 and #
    // becomes %23, while = stays as typed.
    QTest::newRow("no key of its own") << "a&b=c#d" << "a%26b=c%23d";
}

void TestFriends::requestUrl()
{
    QFETCH(QString, user);
    QFETCH(QString, sent);

    MainWindowFixture f;
    TfMain &w = f.window();
    QCOMPARE(w.dxBarButton24->text(), QStringLiteral("Friends"));
    // Whatever the user box holds is sent, even when it is empty.
    w.cxuser->setText(user);

    askFriends(w);

    QCOMPARE(f.downloader.urls(), QStringList{friendsUrl(sent)});
    // The answer goes to youtube.xml in the application's folder, the file the window then reads.
    QCOMPARE(f.downloader.fileNames(), QStringList{f.appPath() + "youtube.xml"});
    QCOMPARE(f.boxes.errors(), QStringList{"Internet Connection Problem!"}); // the recorder has no answer
    verifyEnded(f);
}

void TestFriends::friendsFill()
{
    MainWindowFixture f;
    TfMain &w = f.window();
    f.downloader.setBody(friendsUrl("varnelo"), threeFriends());
    // The state the request must not disturb, or must clear: an old combo line (replaced), typed
    // combo text (kept), a set StopFlag (cleared) and a one-video list in mode 1 (kept).
    w.cxFriend->appendItem("old Upload:1 Favorite:1 Friends1");
    w.cxFriend->setText("typed");
    w.cxuser->setText("varnelo");
    w.StopFlag = true;
    w.ListMode = 1;
    service::Video listed;
    listed.id = "LISTEDLISTE";
    w.Vekle(listed);
    QVERIFY(friendBar(w)->isHidden());

    askFriends(w);

    QVERIFY2(f.boxes.boxes.isEmpty(), qPrintable(f.boxes.errors().join('|')));
    // The old line is gone: the combo holds exactly the three answered lines, in answer order.
    QCOMPARE(w.cxFriend->items(), ThreeLines);
    QCOMPARE(w.cxFriend->text(), QStringLiteral("typed")); // nothing but the user sets it
    // No line is selected, so no friend is handed to the user box by the fill.
    QCOMPARE(w.cxFriend->currentIndex(), -1);
    QCOMPARE(w.cxuser->text(), QStringLiteral("varnelo"));
    QVERIFY(!w.StopFlag);
    // The result list is not this request's: it keeps its items and its mode, and Search stays.
    QCOMPARE(w.lv->count(), 1);
    QCOMPARE(w.ListMode, 1);
    QVERIFY(w.btnsearch->itemVisible() && !w.btndur->itemVisible());
    verifyEnded(f);
}

void TestFriends::noFriendsListed_data()
{
    QTest::addColumn<Delivery>("delivery");
    QTest::addColumn<QByteArray>("body");
    // "*" is for the truncated answer, whose parse error wording is not pinned: exactly one box
    // must show.
    QTest::addColumn<QString>("error"); // empty: none; "*": any one

    QTest::newRow("the service's error answer") << Delivery::Body << errorAnswer() << "";
    QTest::newRow("empty list") << Delivery::Body << QByteArray("<ut_response status=\"ok\"><friend_list/></ut_response>")
                                << "";
    // A video list answer parses without error but holds no friend elements.
    QTest::newRow("a list answer") << Delivery::Body << listAnswer("1", numberedVideos(0, 1, ThumbBase)) << "";
    QTest::newRow("root without child") << Delivery::Body << QByteArray("<ut_response/>")
                                        << "List index out of bounds (0)";
    QTest::newRow("truncated") << Delivery::Body << QByteArray("<ut_response><friend_list><friend><user>a</us")
                               << "*";
    QTest::newRow("download fails") << Delivery::Fails << QByteArray() << "Internet Connection Problem!";
    // NoFile: the download reports success but leaves no answer file to open.
    QTest::newRow("answer file missing") << Delivery::NoFile << QByteArray() << "*headlines* file Error?!";
}

// An answer that lists nobody leaves the combo's list empty (the last request's lines are gone), its text as
// it was, the bar shown, and the message the failure's or none.
void TestFriends::noFriendsListed()
{
    QFETCH(Delivery, delivery);
    QFETCH(QByteArray, body);
    QFETCH(QString, error);

    MainWindowFixture f;
    TfMain &w = f.window();
    if (delivery == Delivery::Body)
        f.downloader.setBody(friendsUrl("varnelo"), body);
    f.downloader.setSucceedWithoutWriting(delivery == Delivery::NoFile);
    // Lines from a previous request and a chosen line; only the chosen text must outlive an answer
    // that lists nobody.
    w.cxFriend->appendItems(ThreeLines);
    w.cxFriend->setText("bob Upload:0 Favorite:1 Friends");
    w.cxuser->setText("varnelo");

    askFriends(w);

    if (error.isEmpty())
        QVERIFY2(f.boxes.boxes.isEmpty(), qPrintable(f.boxes.errors().join('|')));
    else if (error == u"*")
        QCOMPARE(f.boxes.errors().size(), 1);
    else
        QCOMPARE(f.boxes.errors(), QStringList{error});
    QCOMPARE(w.cxFriend->items(), QStringList{});
    QCOMPARE(w.cxFriend->text(), QStringLiteral("bob Upload:0 Favorite:1 Friends"));
    QCOMPARE(w.cxuser->text(), QStringLiteral("varnelo"));
    verifyEnded(f);
}

void TestFriends::friendChange_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("user");

    QTest::newRow("a friend line") << "alice Upload:12 Favorite:3 Friends5" << "alice";
    // Only the text before the first space counts: "a b c" gives "a".
    QTest::newRow("the first blank") << "a b c" << "a";
    QTest::newRow("no blank") << "alice" << "";
    // A space at the very start gives an empty name.
    QTest::newRow("a leading blank") << " alice" << "";
    QTest::newRow("a tab is no blank") << "alice\tbob" << "";
    // Text with no name at all, blanks only or a lone control character, leaves the user box as it
    // was (varnelo). A control character followed by a blank is taken as a name, though.
    QTest::newRow("blanks only") << "   " << "varnelo";
    QTest::newRow("a control character only") << "\x01" << "varnelo";
    QTest::newRow("a control character and a blank") << "\x01 x" << "\x01";
}

void TestFriends::friendChange()
{
    QFETCH(QString, text);
    QFETCH(QString, user);

    MainWindowFixture f;
    TfMain &w = f.window();
    // A first text unlike every row's, so that setting the row's text is a real change of the
    // combo.
    w.cxFriend->setText("something else");
    w.cxuser->setText("varnelo");

    w.cxFriend->setText(text);

    QCOMPARE(w.cxuser->text(), user);
    QVERIFY(f.boxes.boxes.isEmpty());
}

// A friend chosen from the list, or typed, is the user whose videos the "Extra" menu lists next.
void TestFriends::chosenFriendHandedOver()
{
    MainWindowFixture f;
    TfMain &w = f.window();
    f.downloader.setBody(friendsUrl("varnelo"), threeFriends());
    // Uploads are paged and favorites are one unpaged request; each URL carries the user the combo
    // put in the user box.
    const QString uploads = Rest + "youtube.videos.list_by_user" + Dev + "&user=alice";
    const QString favorites = Rest + "youtube.users.list_favorite_videos" + Dev + "&user=bob";
    const QString typed = Rest + "youtube.videos.list_by_user" + Dev + "&user=carol";
    f.downloader.setBody(service::pagedUrl(uploads, 1), listAnswer("1", numberedVideos(0, 1, ThumbBase)));
    f.downloader.setBody(favorites, listAnswer("2", numberedVideos(10, 2, ThumbBase)));
    f.downloader.setBody(service::pagedUrl(typed, 1), listAnswer("1", numberedVideos(20, 1, ThumbBase)));
    askFriends(w);
    // Drops the Friends request from the record, so the final comparison starts after it.
    f.downloader.clearRecord();

    // Down from no selection moves to the first line, alice's.
    QTest::keyClick(w.cxFriend, Qt::Key_Down); // the first line
    QCOMPARE(w.cxFriend->text(), ThreeLines[0]);
    QCOMPARE(w.cxuser->text(), QStringLiteral("alice"));
    w.dxBarButton25->trigger(); // "Uploaded Videos"
    QCOMPARE(w.lv->slot(0, list::SlotVideoId), QStringLiteral("vid0"));

    QTest::keyClick(w.cxFriend, Qt::Key_Down);
    QCOMPARE(w.cxuser->text(), QStringLiteral("bob"));
    w.dxBarButton23->trigger(); // "Favorite Videos"
    // bob's favorites answer lists two videos.
    QCOMPARE(w.lv->count(), 2);

    w.cxFriend->lineEdit()->clear();
    // Typed text is handed over the same way as a chosen line: "carol x" puts carol in the user
    // box.
    QTest::keyClicks(w.cxFriend->lineEdit(), "carol x");
    QCOMPARE(w.cxuser->text(), QStringLiteral("carol"));
    w.dxBarButton25->trigger();
    QCOMPARE(w.lv->slot(0, list::SlotVideoId), QStringLiteral("vid20"));

    QVERIFY2(f.boxes.boxes.isEmpty(), qPrintable(f.boxes.errors().join('|')));
    QCOMPARE(f.downloader.urls().filter("/api2_rest?"),
             (QStringList{service::pagedUrl(uploads, 1), favorites, service::pagedUrl(typed, 1)}));
}

void TestFriends::typedFriendStaysAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("user");

    // A typed prefix of a line is not completed to it. Without a blank the user box ends empty,
    // and Enter does not pick the matching line either.
    QTest::newRow("the start of a line, no blank") << "a" << "";
    QTest::newRow("a whole name, no blank") << "alice" << "";
    QTest::newRow("a name in another case") << "BOB x" << "BOB";
    // The case differs from alice's line, yet the typed text stands and gives ALICE.
    QTest::newRow("a line in another case, Enter") << "ALICE Upload:12 Favorite:3 Friends5\n" << "ALICE";
    QTest::newRow("the start of a line, Enter") << "bo\n" << "";
}

// What the user types into the Friend bar's combo goes on as typed, also when it begins like a friend line.
void TestFriends::typedFriendStaysAsTyped()
{
    QFETCH(QString, typed);
    QFETCH(QString, user);

    MainWindowFixture f;
    TfMain &w = f.window();
    f.downloader.setBody(friendsUrl("varnelo"), threeFriends());
    // Typed key events need a shown, active window with the combo focused.
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    askFriends(w);
    QCOMPARE(w.cxFriend->items(), ThreeLines);
    w.cxFriend->setFocus();
    QVERIFY(w.cxFriend->hasFocus());

    // A trailing newline in the row means Return after typing; the newline itself is not typed.
    const bool enter = typed.endsWith(u'\n');
    const QString text = enter ? typed.chopped(1) : typed;
    QTest::keyClicks(w.cxFriend->lineEdit(), text);
    if (enter)
        QTest::keyClick(w.cxFriend->lineEdit(), Qt::Key_Return);

    QCOMPARE(w.cxFriend->text(), text);
    QCOMPARE(w.cxuser->text(), user);
    // Typing neither adds to nor trims the answered lines.
    QCOMPARE(w.cxFriend->items(), ThreeLines);
    QVERIFY(f.boxes.boxes.isEmpty());
}

void TestFriends::onlyTheUserClosesTheBar()
{
    MainWindowFixture f;
    TfMain &w = f.window();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Of all the bars only the Friend bar has a close button, and the window offers no menu to hide bars.
    for (platform::ui::Bar *bar : w.findChildren<platform::ui::Bar *>())
        QCOMPARE(bar->findChild<QToolButton *>("barCloseButton") != nullptr, bar == friendBar(w));
    QCOMPARE(w.contextMenuPolicy(), Qt::NoContextMenu);
    // The bar is hidden before the first request.
    QVERIFY(!friendBar(w)->isVisible());
    f.downloader.setBody(friendsUrl("varnelo"), threeFriends());

    askFriends(w);
    QVERIFY(friendBar(w)->isVisible());
    askFriends(w); // a request never closes it
    QVERIFY(friendBar(w)->isVisible());

    // The close button found above is the only way the bar closes.
    friendBar(w)->findChild<QToolButton *>("barCloseButton")->click();
    QVERIFY(!friendBar(w)->isVisible());

    // A friend with only a user element gives a line whose three counts are empty.
    f.downloader.setBody(friendsUrl("varnelo"),
                         "<ut_response><friend_list><friend><user>zeynep</user></friend></friend_list></ut_response>");
    askFriends(w);
    QVERIFY(friendBar(w)->isVisible());
    QCOMPARE(w.cxFriend->items(), QStringList{"zeynep Upload: Favorite: Friends"});
}

QTEST_MAIN(TestFriends)
#include "tst_client_service_friends.moc"
