#include "storedwindow.h"

#include "client/list/listslots.h"
#include "client/pictures/artwork.h"
#include "client/service/serviceurls.h"
#include "client/service/videopages.h"
#include "platform/text/clock.h"
#include "platform/ui/application.h"
#include "platform/ui/barbutton.h"
#include "platform/ui/combobox.h"
#include "platform/ui/listview/listview.h"
#include "platform/ui/picture.h"
#include "platform/ui/textbox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace client;
using namespace client::list;
using namespace client::service;

namespace {

const QDateTime Noon(QDate(2024, 5, 17), QTime(12, 34, 56));

QColor thumbColour(TfMain &w)
{
    return w.cxthumb->pixmap().toImage().pixelColor(10, 10);
}

QString embedFor(const QString &videoId)
{
    return embedCode(ServiceUrls({QStringLiteral("svc.test"), {}, {}, {}}), videoId);
}

// The picture the panel shows before a video is clicked.
bool showsStartPicture(TfMain &w)
{
    return w.cxthumb->pixmap().toImage().convertToFormat(QImage::Format_RGB32)
        == pictures::detailsPicture().toImage().convertToFormat(QImage::Format_RGB32);
}

// A click of the mouse on an item, as the user gives it.
void clickItem(TfMain &w, int item)
{
    QTest::mouseClick(w.lv->activeView()->viewport(), Qt::LeftButton, {}, w.lv->itemRect(item).center());
}

// Where the embed box draws its cursor, after a paint has scrolled it there.
int cursorLeft(TfMain &w)
{
    return w.cxEmbed->inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
}

// Lets the layouts place what a change moved.
void settleLayouts()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
}

} // namespace

Q_DECLARE_METATYPE(platform::ui::listview::ListStyle)

// The details panel after a click on an item, and the opening of a video's page.
class TestDetailsPanel : public QObject
{
    Q_OBJECT

private slots:
    void clickShowsTheVideo();
    void clickThroughTheList();
    void commentsButton_data();
    void commentsButton();
    void tagBox_data();
    void tagBox();
    void pictureThatCannotBeShown_data();
    void pictureThatCannotBeShown();
    void storedItemShowsNoOtherPicture();
    void bottomRowKeepsItsPlaces();
    void embedBoxShowsTheStartOfItsCode();
    void keyboardMovesThePanel_data();
    void keyboardMovesThePanel();
    void fillMovesNothing();
    void embedCodeToClipboard();
    void pageOpening_data();
    void pageOpening();
    void doubleClickThroughTheList();
    void pictureClick();
    void historyFailsAfterThePageOpened();
};

void TestDetailsPanel::clickShowsTheVideo()
{
    StoredWindow win;
    if (!win.open())
        return;
    TfMain &w = win.window();
    Video video = StoredWindow::video(QStringLiteral("one"));
    video.id = QStringLiteral(" abcDEF12345 ");
    const int item = win.addResult(video, jpegOf(Qt::red));
    w.lvItemClick(w.lv, item);

    QCOMPARE(w.lbtitle->text(), video.title);
    QCOMPARE(w.lblenght->text(), QStringLiteral("Length: 215 s"));
    QCOMPARE(w.lbrate->text(), QStringLiteral("Rating: 4.5 / Rate Count: 17"));
    QCOMPARE(w.lbdate->text(), QStringLiteral("Add date: ") + w.lv->slot(item, SlotDate));
    QVERIFY(!w.lv->slot(item, SlotDate).isEmpty());
    QCOMPARE(w.lbview->text(), QStringLiteral("Views: 1234"));
    QCOMPARE(w.lbdesc->text(), QStringLiteral("Description: About one"));
    QCOMPARE(w.cxauth->text(), QStringLiteral("oneauthor"));
    QCOMPARE(w.cxuser->text(), QStringLiteral("oneauthor"));
    QCOMPARE(w.cxEmbed->text(), embedFor(video.id));   // the id as it came, blanks included
    QCOMPARE(w.btncomment->text(), QStringLiteral("Comments(8)"));
    QVERIFY(!w.btncomment->isHidden());
    QVERIFY(near(thumbColour(w), Qt::red));
    QCOMPARE(w.cxtag->items(), (QStringList{"one", "tags"}));
    QCOMPARE(w.cxtag->text(), QStringLiteral("one"));
    QCOMPARE(w.CurrentVid, QStringLiteral("abcDEF12345"));
    QVERIFY(win.boxes.boxes.isEmpty());
    QVERIFY(win.launches.starts.isEmpty());
}

// A click of the mouse on an item reaches the handler through the list.
void TestDetailsPanel::clickThroughTheList()
{
    StoredWindow win;
    if (!win.open())
        return;
    TfMain &w = win.window();
    win.addResult(StoredWindow::video(QStringLiteral("one")), jpegOf(Qt::red));
    const int second = win.addResult(StoredWindow::video(QStringLiteral("two")), jpegOf(Qt::blue));
    QTest::mouseClick(w.lv->activeView()->viewport(), Qt::LeftButton, {}, w.lv->itemRect(second).center());
    QCOMPARE(w.lbtitle->text(), QStringLiteral("two title"));
    QCOMPARE(w.CurrentVid, QStringLiteral("two-id"));
    QVERIFY(near(thumbColour(w), Qt::blue));
}

void TestDetailsPanel::commentsButton_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("caption");   // as the button holds it, "&&" showing one "&"; empty: hidden
    QTest::newRow("zero") << "0" << "";
    QTest::newRow("zero with blanks") << " 0 " << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("twelve") << "12" << "Comments(12)";
    QTest::newRow("leading blank") << " 12" << "Comments( 12)";
    QTest::newRow("ampersand is no shortcut") << "1&2" << "Comments(1&&2)";
}

// The button follows each click: hidden by one video, shown again by the next.
void TestDetailsPanel::commentsButton()
{
    QFETCH(QString, count);
    QFETCH(QString, caption);
    StoredWindow win;
    if (!win.open())
        return;
    TfMain &w = win.window();
    Video video = StoredWindow::video(QStringLiteral("one"));
    video.comment_count = count;
    const int item = win.addResult(video, {});
    const int other = win.addResult(StoredWindow::video(QStringLiteral("two")), {});

    w.lvItemClick(w.lv, item);
    QCOMPARE(w.btncomment->isHidden(), caption.isEmpty());
    if (!caption.isEmpty())
        QCOMPARE(w.btncomment->text(), caption);
    w.lvItemClick(w.lv, other);
    QVERIFY(!w.btncomment->isHidden());
    QCOMPARE(w.btncomment->text(), QStringLiteral("Comments(8)"));
}

void TestDetailsPanel::tagBox_data()
{
    QTest::addColumn<QString>("tags");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("text");
    QTest::newRow("three tags") << "music video live" << QStringList{"music", "video", "live"} << "music";
    QTest::newRow("two blanks") << "music  video" << QStringList{"music", "", "video"} << "music";
    QTest::newRow("leading blank") << " music" << QStringList{"", "music"} << "";
    QTest::newRow("one tag") << "music" << QStringList{} << "old";
    QTest::newRow("none") << "" << QStringList{} << "old";
}

// The tag box with a text and a list of its own before the click.
void TestDetailsPanel::tagBox()
{
    QFETCH(QString, tags);
    QFETCH(QStringList, entries);
    QFETCH(QString, text);
    StoredWindow win;
    if (!win.open())
        return;
    TfMain &w = win.window();
    w.cxtag->appendItems({QStringLiteral("earlier"), QStringLiteral("list")});
    w.cxtag->setText(QStringLiteral("old"));
    Video video = StoredWindow::video(QStringLiteral("one"));
    video.tags = tags;
    w.lvItemClick(w.lv, win.addResult(video, {}));
    QCOMPARE(w.cxtag->items(), entries);
    QCOMPARE(w.cxtag->text(), text);
}

void TestDetailsPanel::pictureThatCannotBeShown_data()
{
    QTest::addColumn<QByteArray>("file");   // the second item's thumbnail file; null: none
    QTest::newRow("no file") << QByteArray();
    QTest::newRow("error page") << QByteArray("<html><body>Service Unavailable</body></html>");
    QTest::newRow("empty file") << QByteArray("");
    QTest::newRow("cut picture") << jpegOf(Qt::blue).left(20);
}

// A picture that cannot be shown gives the panel's own picture, never the video's clicked before; the rest of
// the panel, the tags and the current video still follow the click, with no message.
void TestDetailsPanel::pictureThatCannotBeShown()
{
    QFETCH(QByteArray, file);
    StoredWindow win;
    if (!win.open())
        return;
    TfMain &w = win.window();
    QVERIFY(showsStartPicture(w));
    clickItem(w, win.addResult(StoredWindow::video(QStringLiteral("one")), jpegOf(Qt::red)));
    QVERIFY(near(thumbColour(w), Qt::red));

    clickItem(w, win.addResult(StoredWindow::video(QStringLiteral("two")), file));
    QVERIFY(showsStartPicture(w));
    QCOMPARE(w.lbtitle->text(), QStringLiteral("two title"));
    QCOMPARE(w.cxtag->items(), (QStringList{"two", "tags"}));
    QCOMPARE(w.cxtag->text(), QStringLiteral("two"));
    QCOMPARE(w.CurrentVid, QStringLiteral("two-id"));
    QVERIFY(win.boxes.boxes.isEmpty());
}

// An item of the favorites has no running number and so no thumbnail file: the picture of the video clicked
// before it is not shown beside its details.
void TestDetailsPanel::storedItemShowsNoOtherPicture()
{
    StoredWindow win;
    if (!win.open({{{"TITLE", "kept"}, {"VID", "keptkeptkep"}, {"IMG", jpegOf(Qt::green)}}}))
        return;
    TfMain &w = win.window();
    clickItem(w, win.addResult(StoredWindow::video(QStringLiteral("one")), jpegOf(Qt::red)));
    QVERIFY(near(thumbColour(w), Qt::red));
    QTest::mouseClick(w.dxBarButton26, Qt::LeftButton);   // "Favorites"
    QCOMPARE(w.lv->count(), 1);

    clickItem(w, 0);
    QCOMPARE(w.lbtitle->text(), QStringLiteral("kept"));
    QVERIFY(showsStartPicture(w));
    QVERIFY(win.boxes.boxes.isEmpty());
}

// Favorite and Download stay where they are whether Comments shows or not, so that a click aimed at one of them
// never lands on the other; Comments stands right of them and widens with the panel.
void TestDetailsPanel::bottomRowKeepsItsPlaces()
{
    StoredWindow win;
    if (!win.open())
        return;
    TfMain &w = win.window();
    const int with = win.addResult(StoredWindow::video(QStringLiteral("one")), jpegOf(Qt::red));
    Video silent = StoredWindow::video(QStringLiteral("two"));
    silent.comment_count = QStringLiteral("0");
    const int without = win.addResult(silent, jpegOf(Qt::blue));
    const QRect favorite(2, 74, 57, 25);
    const QRect download(61, 74, 57, 25);
    const QRect comments(120, 74, 107, 25);
    QCOMPARE(w.btnFav->parentWidget(), w.RzPanel1);
    QCOMPARE(w.btncomment->parentWidget(), w.RzPanel1);

    for (const int item : {with, without, with, without}) {
        clickItem(w, item);
        settleLayouts();
        QCOMPARE(w.btncomment->isHidden(), item == without);
        QCOMPARE(w.btnFav->geometry(), favorite);
        QCOMPARE(w.btndown->geometry(), download);
        if (item == with)
            QCOMPARE(w.btncomment->geometry(), comments);
    }

    clickItem(w, with);
    QTest::mouseClick(w.dxinfo, Qt::LeftButton);   // the panel hides
    QTest::mouseClick(w.dxinfo, Qt::LeftButton);   // and comes back 240 wide
    settleLayouts();
    QCOMPARE(w.pnlinfo->width(), 240);
    QCOMPARE(w.btncomment->geometry(), comments.adjusted(0, 0, 5, 0));
    QCOMPARE(w.btnFav->geometry(), favorite);
    QCOMPARE(w.btndown->geometry(), download);
}

// After a click the embed box shows where its code begins, as a box given a text does.
void TestDetailsPanel::embedBoxShowsTheStartOfItsCode()
{
    StoredWindow win;
    if (!win.open())
        return;
    TfMain &w = win.window();
    clickItem(w, win.addResult(StoredWindow::video(QStringLiteral("one")), {}));
    QCOMPARE(w.cxEmbed->text(), embedFor(QStringLiteral("one-id")));
    QCOMPARE(w.cxEmbed->cursorPosition(), 0);
    QVERIFY(cursorLeft(w) < w.cxEmbed->width() / 4);

    // Moved to the end by the user, the next click shows the start again.
    w.cxEmbed->end(false);
    QVERIFY(cursorLeft(w) > w.cxEmbed->width() / 2);
    clickItem(w, win.addResult(StoredWindow::video(QStringLiteral("two")), {}));
    QCOMPARE(w.cxEmbed->cursorPosition(), 0);
    QVERIFY(cursorLeft(w) < w.cxEmbed->width() / 4);
}

void TestDetailsPanel::keyboardMovesThePanel_data()
{
    using platform::ui::listview::ListStyle;
    QTest::addColumn<ListStyle>("style");
    QTest::addColumn<int>("clicked");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("moved");   // the item the key moves to; -1: any after the clicked one
    QTest::newRow("thumbnails, Right") << ListStyle::Thumbnail << 0 << int(Qt::Key_Right) << 1;
    QTest::newRow("thumbnails, Left") << ListStyle::Thumbnail << 2 << int(Qt::Key_Left) << 1;
    QTest::newRow("thumbnails, End") << ListStyle::Thumbnail << 1 << int(Qt::Key_End) << 29;
    QTest::newRow("report, Down") << ListStyle::Report << 3 << int(Qt::Key_Down) << 4;
    QTest::newRow("report, Up") << ListStyle::Report << 3 << int(Qt::Key_Up) << 2;
    QTest::newRow("report, Home") << ListStyle::Report << 5 << int(Qt::Key_Home) << 0;
    QTest::newRow("report, End") << ListStyle::Report << 0 << int(Qt::Key_End) << 29;
    QTest::newRow("report, PageDown") << ListStyle::Report << 0 << int(Qt::Key_PageDown) << -1;
}

// An item the keyboard moves to is shown as a clicked one, and is the one "Favorite" stores.
void TestDetailsPanel::keyboardMovesThePanel()
{
    using platform::ui::listview::ListStyle;
    QFETCH(ListStyle, style);
    QFETCH(int, clicked);
    QFETCH(int, key);
    QFETCH(int, moved);
    StoredWindow win;
    if (!win.open())
        return;
    TfMain &w = win.window();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.lv->setView(style);
    for (int i = 0; i < 30; ++i)
        win.addResult(StoredWindow::video(QStringLiteral("v%1").arg(i)), jpegOf(Qt::red, QByteArray::number(i)));

    clickItem(w, clicked);
    QCOMPARE(w.CurrentVid, QStringLiteral("v%1-id").arg(clicked));
    QCOMPARE(QApplication::focusWidget(), w.lv->activeView());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));

    const int now = w.lv->firstSelected();
    if (moved >= 0)
        QCOMPARE(now, moved);
    else
        QVERIFY(now > clicked);
    const QString name = QStringLiteral("v%1").arg(now);
    QCOMPARE(w.lbtitle->text(), name + QStringLiteral(" title"));
    QCOMPARE(w.cxauth->text(), name + QStringLiteral("author"));
    QCOMPARE(w.cxEmbed->text(), embedFor(name + QStringLiteral("-id")));
    QCOMPARE(w.CurrentVid, name + QStringLiteral("-id"));

    QTest::mouseClick(w.btnFav, Qt::LeftButton);
    const QList<StoredRow> rows = win.rows(QStringLiteral("FAVORITES"));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][QStringLiteral("VID")].toString(), name + QStringLiteral("-id"));
    QCOMPARE(rows[0][QStringLiteral("IMG")].toByteArray(), jpegOf(Qt::red, QByteArray::number(now)));
    QCOMPARE(win.boxes.messages(), QStringList{"Added to Favorites!"});
}

// What the program does to the list shows nothing in the panel: a fill adds and clears items, and the panel
// keeps the video last clicked.
void TestDetailsPanel::fillMovesNothing()
{
    StoredWindow win;
    if (!win.open({{{"TITLE", "kept"}, {"VID", "keptkeptkep"}, {"IMG", jpegOf(Qt::green)}}}))
        return;
    TfMain &w = win.window();
    win.addResult(StoredWindow::video(QStringLiteral("one")), jpegOf(Qt::red));
    clickItem(w, win.addResult(StoredWindow::video(QStringLiteral("two")), jpegOf(Qt::blue)));
    QTest::keyClick(w.lv->activeView(), Qt::Key_Left);
    QCOMPARE(w.CurrentVid, QStringLiteral("one-id"));

    QTest::mouseClick(w.dxBarButton26, Qt::LeftButton);   // "Favorites": the list cleared and filled anew
    win.addResult(StoredWindow::video(QStringLiteral("three")), jpegOf(Qt::red));
    w.lv->setSelected(1);
    QCOMPARE(w.lbtitle->text(), QStringLiteral("one title"));
    QCOMPARE(w.CurrentVid, QStringLiteral("one-id"));
    QVERIFY(win.boxes.boxes.isEmpty());
}

void TestDetailsPanel::embedCodeToClipboard()
{
    StoredWindow win;
    if (!win.open())
        return;
    TfMain &w = win.window();
    w.btnembed->click();
    w.lvItemClick(w.lv, win.addResult(StoredWindow::video(QStringLiteral("one")), {}));
    w.btnembed->click();
    w.cxEmbed->setText(QStringLiteral("edited by the user"));
    w.btnembed->click();
    QCOMPARE(win.clipboard.texts, (QStringList{"", embedFor(QStringLiteral("one-id")), "edited by the user"}));
    QVERIFY(win.boxes.boxes.isEmpty());
}

void TestDetailsPanel::pageOpening_data()
{
    QTest::addColumn<QString>("siteBase");
    QTest::addColumn<int>("listMode");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("recorded");

    const QString base = QStringLiteral("http://b.example/p");
    const QString site = base + QStringLiteral("/qalive.htm?dene=dene&engine=youtube&vid=abcDEF12345");
    const QString watch = QStringLiteral("http://svc.test/watch?v=abcDEF12345");
    QTest::newRow("site page, service results") << base << 0 << site << true;
    QTest::newRow("watch page, service results") << "" << 0 << watch << true;
    QTest::newRow("site page, favorites") << base << 1 << site << false;
    QTest::newRow("watch page, history") << "" << 2 << watch << false;
}

// A double-click opens the page as exactly one argument, and records the history of service results only.
void TestDetailsPanel::pageOpening()
{
    QFETCH(QString, siteBase);
    QFETCH(int, listMode);
    QFETCH(QString, address);
    QFETCH(bool, recorded);
    const platform::text::ScopedClock clock([] { return Noon; });
    StoredWindow win;
    if (!win.open())
        return;
    TfMain &w = win.window();
    w.SiteBase = siteBase;
    Video video = StoredWindow::video(QStringLiteral("one"));
    video.title = QStringLiteral("Q&A <live>");
    video.id = QStringLiteral("abcDEF12345");
    const QByteArray picture = jpegOf(Qt::red);
    const int item = win.addResult(video, picture);
    w.ListMode = listMode;
    w.lv->setSelected(item);

    w.lvItemDblClick(w.lv, item);

    QCOMPARE(win.launches.starts.size(), 1);
    QCOMPARE(win.launches.starts[0].program, QStringLiteral("xdg-open"));
    QCOMPARE(win.launches.starts[0].arguments, QStringList{address});
    const QList<StoredRow> rows = win.rows(QStringLiteral("HISTORY"));
    QCOMPARE(rows.size(), recorded ? 1 : 0);
    if (recorded) {
        QCOMPARE(rows[0][QStringLiteral("TITLE")].toString(), video.title);
        QCOMPARE(rows[0][QStringLiteral("VID")].toString(), video.id);
        QCOMPARE(rows[0][QStringLiteral("IMG")].toByteArray(), picture);
        QCOMPARE(rows[0][QStringLiteral("DATE")].toString(), QStringLiteral("2024-05-17 00:00:00"));
        QCOMPARE(w.thist.RecordCount(), 1);
    }
    QCOMPARE(w.ListMode, listMode);
    QVERIFY(win.boxes.boxes.isEmpty());
}

// A double-click of the mouse: the list selects the item before the double-click arrives, so the history
// records the item that was double-clicked.
void TestDetailsPanel::doubleClickThroughTheList()
{
    StoredWindow win;
    if (!win.open())
        return;
    TfMain &w = win.window();
    win.addResult(StoredWindow::video(QStringLiteral("one")), jpegOf(Qt::red));
    const int second = win.addResult(StoredWindow::video(QStringLiteral("two")), jpegOf(Qt::blue));
    w.lv->setSelected(0);
    QWidget *viewport = w.lv->activeView()->viewport();
    const QPoint at = w.lv->itemRect(second).center();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);

    QCOMPARE(win.launches.starts.size(), 1);
    QCOMPARE(win.launches.starts[0].arguments, QStringList{"http://svc.test/watch?v=two-id"});
    const QList<StoredRow> rows = win.rows(QStringLiteral("HISTORY"));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][QStringLiteral("VID")].toString(), QStringLiteral("two-id"));
}

// The panel's picture opens the selected video's page, and nothing without a selection.
void TestDetailsPanel::pictureClick()
{
    StoredWindow win;
    if (!win.open())
        return;
    TfMain &w = win.window();
    win.addResult(StoredWindow::video(QStringLiteral("one")), jpegOf(Qt::red));
    const int second = win.addResult(StoredWindow::video(QStringLiteral("two")), jpegOf(Qt::blue));

    QTest::mouseClick(w.cxthumb, Qt::LeftButton);
    QVERIFY(win.launches.starts.isEmpty());
    QVERIFY(win.rows(QStringLiteral("HISTORY")).isEmpty());

    w.lv->setSelected(second);
    QTest::mouseClick(w.cxthumb, Qt::LeftButton);
    QCOMPARE(win.launches.starts.size(), 1);
    QCOMPARE(win.launches.starts[0].arguments, QStringList{"http://svc.test/watch?v=two-id"});
    QCOMPARE(win.rows(QStringLiteral("HISTORY")).size(), 1);
    QVERIFY(win.boxes.boxes.isEmpty());
}

// Without a thumbnail file the page is open already when the history fails; the failure is shown and no row
// is left behind.
void TestDetailsPanel::historyFailsAfterThePageOpened()
{
    StoredWindow win;
    if (!win.open())
        return;
    TfMain &w = win.window();
    const int item = win.addResult(StoredWindow::video(QStringLiteral("one")), {});
    QWidget *viewport = w.lv->activeView()->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, w.lv->itemRect(item).center());
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, w.lv->itemRect(item).center());

    QCOMPARE(win.launches.starts.size(), 1);
    const QString missing = QStringLiteral("Cannot open file \"%1\". No such file or directory")
                                .arg(win.thumbnail(QStringLiteral("0")));
    QCOMPARE(win.boxes.errors(), QStringList{platform::ui::Application::errorText(missing)});
    QVERIFY(win.rows(QStringLiteral("HISTORY")).isEmpty());
    QCOMPARE(w.thist.state(), platform::db::DataSet::State::Browse);
    QCOMPARE(w.thist.RecordCount(), 0);
}

QTEST_MAIN(TestDetailsPanel)
#include "tst_tfmain_details.moc"
