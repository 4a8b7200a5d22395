/*
 * Exercises the main window's video list through Qt Test. Each test builds a Window, which creates
 * a temporary program folder with a Temp subfolder and a freshly created database filled with the
 * given favorites and history rows, then opens a TfMain whose hosts point at a closed port and
 * shows it. Tests add items either through TfMain::Vekle or through Window::list, which ties each
 * item to its dataset row. They switch styles through the toolbar actions or their click handlers,
 * then grab the viewport and sample the centre of each item's picture rectangle. Message boxes
 * raised along the way are captured by the recorder, and several tests check that none appeared.
 */
#include "tests/client_list/picturefiles.h"

#include "client/list/listslots.h"
#include "client/list/vekle.h"
#include "client/tfmain.h"
#include "client/windows/tfcomment.h"
#include "client/windows/tfuser.h"
#include "data/schemafile.h"
#include "platform/core/failure.h"
#include "platform/ui/application.h"
#include "platform/ui/listview/listview.h"
#include "platform/ui/messagerecorder.h"
#include "platform/ui/loop/screencursor.h"
#include "tests/support/closedport.h"
#include "tests/support/outsidetext.h"

#include <QAbstractItemView>
#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <memory>

using namespace client;
using namespace client::list;
using namespace client::service;
using namespace client::windows;

// Registers ListStyle with the meta-type system, so QTest::addColumn and QFETCH can carry it in
// data rows.
Q_DECLARE_METATYPE(platform::ui::listview::ListStyle)

namespace {

// One row for the FAVORITES or HISTORY table; img fills the IMG column, which the thumbnail tests
// expect listed rows to draw as their picture.
struct Row
{
    QString title;
    QString vid;
    QByteArray img;
};

// A main window in a temporary program folder whose database holds the given rows.
class Window
{
public:
    // False when a step of the set-up failed; that step has failed the running test, which should return.
    bool open(const QList<Row> &favorites, const QList<Row> &history)
    {
        // A QVERIFY inside setUp returns only from setUp, so the failure is read back from the
        // test state here.
        setUp(favorites, history);
        return !QTest::currentTestFailed();
    }

    // What the favorites and history listings do: one item per row, tied to its row.
    void list(int mode)
    {
        // Mode 1 lists favorites and any other value lists history, while ListMode records the
        // mode exactly as passed.
        TJorDSet &rows = mode == 1 ? w->tfav : w->thist;
        w->ListMode = mode;
        w->lv->clear();
        for (rows.First(); !rows.Eof(); rows.Next()) {
            Video video;
            video.title = rows.FieldByName(QStringLiteral("TITLE")).AsString();
            video.id = rows.FieldByName(QStringLiteral("VID")).AsString();
            // The bookmark serial is the item's tie to its row, which lets the list find that row
            // again when it later draws the item.
            Vekle(*w->lv, video, rows.GetBookmark().serial);
        }
    }

    // Grabbing the active view's viewport makes it paint, so thumbnails are loaded and caches
    // built during this call.
    QImage paint() { return w->lv->activeView()->viewport()->grab().toImage(); }

    QColor pictureColour(const QImage &shot, int item) const
    {
        // Only the centre pixel of the item's picture rectangle is read; tests compare it with
        // near(), since JPEG colours do not come back exact.
        return shot.pixelColor(w->lv->pictureRect(item).center());
    }

    // Item thumbnails are files named after the item's No under Temp in the program folder: an
    // item with No "0" is drawn from Temp/0.jpg.
    QString thumbnail(int number) const { return appPath + QStringLiteral("Temp/%1.jpg").arg(number); }

    // Captures the message boxes shown while the window lives, so tests can assert on them.
    platform::ui::ScopedMessageRecorder boxes;
    QString appPath;
    // Declared after boxes, so the window is destroyed before the recorder.
    std::unique_ptr<TfMain> w;

private:
    void fillDatabase(const QList<Row> &favorites, const QList<Row> &history)
    {
        // A connection name unique to this Window keeps it apart from the default connection and
        // from any other Window's connection.
        const QString name = QStringLiteral("fill-%1").arg(quintptr(this));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(appPath + QStringLiteral("varnelo.mdb"));
            QVERIFY(db.open());
            QSqlQuery query(db);
            const auto insert = [&](const QString &table, const Row &row) {
                // The table name is put in with arg because placeholders bind only values. A
                // failed prepare or exec fails the test but returns only from the lambda, so the
                // later rows are still tried.
                QVERIFY(query.prepare(QStringLiteral("INSERT INTO %1 (TITLE, VID, IMG) VALUES (?, ?, ?)").arg(table)));
                query.addBindValue(row.title);
                query.addBindValue(row.vid);
                query.addBindValue(row.img);
                QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
            };
            for (const Row &row : favorites)
                insert(QStringLiteral("FAVORITES"), row);
            for (const Row &row : history)
                insert(QStringLiteral("HISTORY"), row);
        }
        // Runs after the block has destroyed db and query, because a connection that is still in
        // use cannot be removed cleanly.
        QSqlDatabase::removeDatabase(name);
    }

    void setUp(const QList<Row> &favorites, const QList<Row> &history)
    {
        // m_dir lives as long as the Window, so the folder and its database stay until the Window
        // is destroyed.
        QVERIFY(m_dir.isValid());
        // The trailing slash lets every path below be built by simple concatenation.
        appPath = m_dir.path() + u'/';
        QVERIFY(QDir(appPath).mkdir(QStringLiteral("Temp")));
        // The database is created from the schema before it is filled, so the FAVORITES and
        // HISTORY tables exist for the inserts.
        QVERIFY(data::createDatabase(data::schemaPath(), appPath + QStringLiteral("varnelo.mdb")));
        fillDatabase(favorites, history);
        if (QTest::currentTestFailed())
            return;

        // The start-up page is asked of a closed port, which refuses at once.
        ClientSettings settings;
        settings.serviceHost = settings.feedHost = settings.siteHost =
            QStringLiteral("127.0.0.1:%1").arg(testsupport::closedPort());
        settings.devId = QStringLiteral("testdevid00");
        w = std::make_unique<TfMain>(settings, appPath);
        // Building the window must open its database and both datasets without raising any error
        // box.
        QVERIFY(boxes.errors().isEmpty());
        QVERIFY(w->tfav.Active() && w->thist.Active());
        // A fixed size keeps the item and picture rectangles that the tests sample laid out the
        // same on every run.
        w->lv->resize(520, 420);
        w->show();
        // Waiting for exposure makes sure the viewport can be grabbed with painted content.
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }

    QTemporaryDir m_dir;
};

} // namespace

class TestTfMainList : public QObject
{
    Q_OBJECT

private slots:
    void styleHandlers_data();
    void styleHandlers();
    void styleSwitchDrawsFromTheCache();
    void thumbnailDraw_data();
    void thumbnailDraw();
    void rowTieWithTheDatasetElsewhere();
    void rowsGoneAfterClearingHistory();
    void paintFailureGoesToTheErrorHandlerAfterThePaint();
    void vekleAddsThroughTheWindow();
    void reportColumnsOverTheirFields();
    void outsideTextShowsAsWritten_data();
    void outsideTextShowsAsWritten();
    void everyLabelShowsItsTextAsWritten();

private:
    QTemporaryDir m_pictureDir;
};

void TestTfMainList::styleHandlers_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<platform::ui::listview::ListStyle>("style");
    // Each row pairs a toolbar action's object name with the style it must select. The tag must
    // also equal the action's text, which styleHandlers checks.
    QTest::newRow("Thumbnail") << "dxBarButton27" << platform::ui::listview::ListStyle::Thumbnail;
    QTest::newRow("List") << "dxBarButton28" << platform::ui::listview::ListStyle::List;
    QTest::newRow("Icon") << "dxBarButton29" << platform::ui::listview::ListStyle::Icon;
    QTest::newRow("Film Strip") << "dxBarButton2" << platform::ui::listview::ListStyle::FilmStrip;
    QTest::newRow("Small Icon") << "dxBarButton3" << platform::ui::listview::ListStyle::SmallIcon;
    QTest::newRow("Report") << "dxBarButton8" << platform::ui::listview::ListStyle::Report;
    QTest::newRow("Tile") << "dxBarButton16" << platform::ui::listview::ListStyle::Tile;
}

void TestTfMainList::styleHandlers()
{
    QFETCH(QString, action);
    QFETCH(platform::ui::listview::ListStyle, style);
    Window win;
    if (!win.open({}, {}))
        return;
    TfMain &w = *win.w;
    writeFile(win.thumbnail(0), jpegOf(Qt::red));
    // Start from a style other than the one under test, with nothing drawn yet.
    w.lv->setView(style == platform::ui::listview::ListStyle::Tile ? platform::ui::listview::ListStyle::Report : platform::ui::listview::ListStyle::Tile);
    Video video;
    video.title = QStringLiteral("first");
    video.id = QStringLiteral("vid00000000");
    video.No = QStringLiteral("0");
    // With No "0", this item's thumbnail is the red file just written.
    w.Vekle(video);

    QAction *trigger = w.findChild<QAction *>(action);
    QVERIFY(trigger);
    // The data tag doubles as the expected caption, so an action with a different caption fails
    // here.
    QCOMPARE(trigger->text(), QString::fromLatin1(QTest::currentDataTag()));
    trigger->trigger();
    QCOMPARE(w.lv->view(), style);
    QCOMPARE(w.lv->count(), 1);

    // Only the two thumbnail styles draw a thumbnail, and with it build the item's cache.
    const QImage shot = win.paint();
    const bool thumbnails = platform::ui::listview::showsThumbnails(style);
    QCOMPARE(w.lv->cache(0).has_value(), thumbnails);
    if (thumbnails)
        QVERIFY(near(win.pictureColour(shot, 0), Qt::red));
    // Switching style and painting must raise no message box for any style.
    QVERIFY(win.boxes.boxes.isEmpty());
}

void TestTfMainList::styleSwitchDrawsFromTheCache()
{
    Window win;
    if (!win.open({}, {}))
        return;
    TfMain &w = *win.w;
    // Item 1 is blue and the others red, so item 1's cached picture can be told apart from item
    // 2's later rewrite.
    for (int n = 0; n < 3; ++n) {
        writeFile(win.thumbnail(n), jpegOf(n == 1 ? Qt::blue : Qt::red));
        Video video;
        video.id = QStringLiteral("vid%1").arg(n);
        video.No = QString::number(n);
        w.Vekle(video);
    }
    win.paint();
    // The first paint has filled item 1's cache from its file.
    QVERIFY(w.lv->cache(1));
    // Files written or removed later change nothing: the cache is all that is drawn.
    QVERIFY(QFile::remove(win.thumbnail(1)));
    writeFile(win.thumbnail(2), jpegOf(Qt::green));
    // The view goes through Report, which draws no thumbnail, and back to Film Strip, which does.
    // Item 1 must still be blue although its file is gone, and item 2 still red although its file
    // is now green.
    w.dxBarButton8Click(w.dxBarButton8);
    win.paint();
    w.dxBarButton2Click(w.dxBarButton2);
    const QImage shot = win.paint();
    QVERIFY(near(win.pictureColour(shot, 1), Qt::blue));
    QVERIFY(near(win.pictureColour(shot, 2), Qt::red));
}

// One item drawn through the window, then drawn again after its sources changed: the thumbnail file
// rewritten green and both datasets closed.
void TestTfMainList::thumbnailDraw_data()
{
    QTest::addColumn<int>("listMode");
    QTest::addColumn<bool>("searchThumbs");
    QTest::addColumn<QByteArray>("file");   // the item's thumbnail file; empty: none
    QTest::addColumn<QByteArray>("img");    // the IMG of its row
    QTest::addColumn<bool>("picture");      // red drawn at the first paint
    QTest::addColumn<QString>("cache");     // "picture", "empty" or "" (none)
    QTest::addColumn<bool>("greenLater");   // the rewritten file shows at the second paint

    const QByteArray red = jpegOf(Qt::red);
    // An item added through Vekle (mode 0) reads only its file, and only with SearchThumbs on. A
    // missing or non-JPEG file leaves no cache, so the rewritten green file shows later. Items
    // listed from favorites (1) or history (2) take their picture from IMG, and history does so
    // even with SearchThumbs off. An empty IMG is cached as four zero bytes, and no row case ever
    // shows the rewritten file.
    QTest::newRow("file") << 0 << true << red << QByteArray() << true << "picture" << false;
    QTest::newRow("file missing") << 0 << true << QByteArray() << QByteArray() << false << "" << true;
    QTest::newRow("file not a jpeg") << 0 << true << kErrorPage << QByteArray() << false << "" << true;
    QTest::newRow("file, thumbnails off") << 0 << false << red << QByteArray() << false << "" << false;
    QTest::newRow("favorites row") << 1 << true << QByteArray() << red << true << "picture" << false;
    QTest::newRow("favorites row empty") << 1 << true << QByteArray() << QByteArray() << false << "empty" << false;
    QTest::newRow("favorites row not a jpeg") << 1 << true << QByteArray() << kErrorPage << false << "" << false;
    QTest::newRow("history row") << 2 << true << QByteArray() << red << true << "picture" << false;
    QTest::newRow("history row, thumbnails off") << 2 << false << QByteArray() << red << true << "picture" << false;
    QTest::newRow("history row empty") << 2 << true << QByteArray() << QByteArray() << false << "empty" << false;
    QTest::newRow("history row not a jpeg") << 2 << true << QByteArray() << kErrorPage << false << "" << false;
}

void TestTfMainList::thumbnailDraw()
{
    QFETCH(int, listMode);
    QFETCH(bool, searchThumbs);
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, img);
    QFETCH(bool, picture);
    QFETCH(QString, cache);
    QFETCH(bool, greenLater);

    const Row row{QStringLiteral("row"), QStringLiteral("vidrow00000"), img};
    Window win;
    // The single row goes only into the table of the listing mode; mode 0 gets two empty tables.
    if (!win.open(listMode == 1 ? QList<Row>{row} : QList<Row>{}, listMode == 2 ? QList<Row>{row} : QList<Row>{}))
        return;
    TfMain &w = *win.w;
    w.SearchThumbs = searchThumbs;
    if (listMode == 0) {
        if (!file.isEmpty())
            writeFile(win.thumbnail(0), file);
        Video video;
        video.id = QStringLiteral("vid00000000");
        video.No = QStringLiteral("0");
        w.Vekle(video);
    } else {
        win.list(listMode);
    }
    QCOMPARE(w.lv->count(), 1);

    QImage shot = win.paint();
    // After the paint, the screen cursor must be back at its default.
    QCOMPARE(platform::ui::loop::screenCursor(), platform::ui::loop::ScreenCursor::Default);
    QCOMPARE(near(win.pictureColour(shot, 0), Qt::red), picture);
    if (!picture)
        QCOMPARE(win.pictureColour(shot, 0), shot.pixelColor(w.lv->itemRect(0).bottomRight() - QPoint(1, 1)));
    QCOMPARE(w.lv->cache(0).has_value(), !cache.isEmpty());
    if (cache == u"empty")
        QCOMPARE(*w.lv->cache(0), QByteArray(4, '\0'));

    writeFile(win.thumbnail(0), jpegOf(Qt::green));
    // With both datasets closed, the second paint can take nothing from the rows, only from the
    // cache or the file.
    w.tfav.Close();
    w.thist.Close();
    shot = win.paint();
    QCOMPARE(near(win.pictureColour(shot, 0), Qt::green), greenLater);
    // A picture drawn the first time must still be red, because the cache and not the new file is
    // drawn.
    QCOMPARE(near(win.pictureColour(shot, 0), Qt::red), picture);
    // Processes events posted during the paint, so that any deferred error box appears before the
    // check.
    QCoreApplication::processEvents();
    QVERIFY(win.boxes.boxes.isEmpty());
}

void TestTfMainList::rowTieWithTheDatasetElsewhere()
{
    const QList<QColor> colours{Qt::red, Qt::green, Qt::blue};
    QList<Row> rows;
    for (int n = 0; n < 3; ++n)
        rows.append({QStringLiteral("row %1").arg(n), QStringLiteral("vid%1").arg(n), jpegOf(colours[n])});
    Window win;
    if (!win.open(rows, {}))
        return;
    TfMain &w = *win.w;
    // Listed while nothing is drawn, as a long list whose later items come into view only afterwards.
    w.lv->setView(platform::ui::listview::ListStyle::Report);
    // Listing under Report draws no thumbnail, so no item has been drawn before the switch below.
    win.list(1);
    QCOMPARE(w.lv->count(), 3);
    // The favorites cursor is moved to the second row to check that drawing each item through its
    // own row leaves the dataset where it was.
    w.tfav.First();
    w.tfav.Next();
    QCOMPARE(w.tfavVID.AsString(), QStringLiteral("vid1"));

    w.dxBarButton27Click(w.dxBarButton27);
    const QImage shot = win.paint();
    for (int n = 0; n < 3; ++n)
        QVERIFY2(near(win.pictureColour(shot, n), colours[n]), qPrintable(QString::number(n)));
    // The dataset stands where it stood.
    QCOMPARE(w.tfavVID.AsString(), QStringLiteral("vid1"));
    QVERIFY(!w.tfav.Eof());
}

void TestTfMainList::rowsGoneAfterClearingHistory()
{
    Window win;
    if (!win.open({}, {{QStringLiteral("seen"), QStringLiteral("vidseen0000"), jpegOf(Qt::red)}}))
        return;
    TfMain &w = *win.w;
    w.lv->setView(platform::ui::listview::ListStyle::Report);
    win.list(2);
    // The history is emptied and read anew while its items are still listed, none of them drawn yet.
    w.DB.Execute(QStringLiteral("DELETE FROM HISTORY"));
    w.thist.Close();
    w.thist.Open();
    // Switching to Thumbnail makes the next paint draw the items whose rows are now gone.
    w.dxBarButton27Click(w.dxBarButton27);
    const QImage shot = win.paint();
    QCoreApplication::processEvents();
    // A row that no longer exists gives no cache, no red picture and no error box.
    QVERIFY(!w.lv->cache(0));
    QVERIFY(!near(win.pictureColour(shot, 0), Qt::red));
    QVERIFY(win.boxes.boxes.isEmpty());
}

void TestTfMainList::paintFailureGoesToTheErrorHandlerAfterThePaint()
{
    Window win;
    if (!win.open({}, {}))
        return;
    TfMain &w = *win.w;
    Video video;
    video.id = QStringLiteral("vid00000000");
    w.Vekle(video);
    // A cache entry set directly, which the paint cannot read as a picture.
    w.lv->setCache(0, QByteArray("\x40\x00\x00\x00short", 9));
    win.paint();
    // During the paint no box appears and the cursor is back at its default. The error reaches the
    // handler only once events are processed, after the paint.
    QVERIFY(win.boxes.boxes.isEmpty());
    QCOMPARE(platform::ui::loop::screenCursor(), platform::ui::loop::ScreenCursor::Default);
    QCoreApplication::processEvents();
    QCOMPARE(win.boxes.errors(), QStringList{platform::ui::Application::errorText(QStringLiteral("Stream read error"))});
}

void TestTfMainList::vekleAddsThroughTheWindow()
{
    Window win;
    if (!win.open({}, {}))
        return;
    TfMain &w = *win.w;
    Video video;
    video.title = QStringLiteral("title");
    video.id = QStringLiteral("vid00000000");
    video.upload_time = QStringLiteral("x1");
    // This upload_time makes Vekle throw a Failure, but only after the item has been added with
    // its id slot filled.
    QVERIFY_THROWS_EXCEPTION(platform::core::Failure, w.Vekle(video));
    QCOMPARE(w.lv->count(), 1);
    QCOMPARE(w.lv->slot(0, SlotVideoId), video.id);
    video.upload_time.clear();
    video.id.clear();
    // A video with no id adds no item, so the count stays at one.
    w.Vekle(video);
    QCOMPARE(w.lv->count(), 1);
}

void TestTfMainList::reportColumnsOverTheirFields()
{
    Window win;
    if (!win.open({}, {}))
        return;
    TfMain &w = *win.w;
    // Each field has its own value, so a column that shows the wrong field is caught.
    Video video{QStringLiteral("A title"), QStringLiteral("1234"),      QStringLiteral("4.5"),
                QStringLiteral("17"),      QStringLiteral("215"),       QStringLiteral("someone"),
                QStringLiteral("vidXYZ0000"), QStringLiteral("About it"), QString(),
                QStringLiteral("8"),       QStringLiteral("a b"),       QStringLiteral("http://u"),
                QStringLiteral("http://t"), QStringLiteral("ok"),       QStringLiteral("3")};
    w.Vekle(video);
    w.dxBarButton8Click(w.dxBarButton8);
    auto *report = qobject_cast<QTreeView *>(w.lv->activeView());
    QVERIFY(report);
    // Wide enough that every column's middle lies inside the viewport, where indexAt can find it.
    report->resize(1400, 300);
    const QList<std::pair<QString, QString>> expected{
        {"Title", video.title},          {"Views", video.view_count},        {"Rating", video.rating_avg},
        {"Rate Count", video.rating_count}, {"Lenght", video.length_seconds}, {"Date", QString()},
        {"Author", video.author},        {"Tags", video.tags},               {"Comment Count", video.comment_count},
        {"Description", video.description}, {"Url", video.url},            {"Thumbnail", video.thumbnail_url},
        {"Video ID", video.id},          {"Embed", video.embed_status},      {"No.", video.No}};
    QHeaderView *header = report->header();
    QCOMPARE(header->count(), int(expected.size()));
    const int y = report->visualRect(report->model()->index(0, 0)).center().y();
    for (int column = 0; column < header->count(); ++column) {
        QCOMPARE(report->model()->headerData(column, Qt::Horizontal).toString(), expected[column].first);
        // Looking up the cell by pixel position checks what is actually shown under each header,
        // including the visual order of the columns, and not just the model's data.
        const QModelIndex under =
            report->indexAt(QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, y));
        QCOMPARE(under.data().toString(), expected[column].second);
    }
}

void TestTfMainList::outsideTextShowsAsWritten_data()
{
    // The picture lives in a folder kept for the whole test object, because the texts built from
    // its path are used when the rows run later.
    QVERIFY(m_pictureDir.isValid());
    const QString picture = m_pictureDir.filePath(QStringLiteral("picture.png"));
    QVERIFY(testsupport::writeOutsidePicture(picture));
    QTest::addColumn<QString>("text");
    for (const auto &[name, text] : testsupport::outsideTexts(picture))
        QTest::newRow(name) << text;
}

// A video's texts from the service or the database, in the details panel and in the list's tooltips.
void TestTfMainList::outsideTextShowsAsWritten()
{
    QFETCH(QString, text);
    Window win;
    // The listed favorite carries the text as its title; its empty IMG gives it no picture.
    if (!win.open({{text, QStringLiteral("vidfav00000"), QByteArray()}}, {}))
        return;
    TfMain &w = *win.w;

    w.lv->setView(platform::ui::listview::ListStyle::Report);
    win.list(1);
    // Every text field holds the text, except the id, the ninth field and No, so each slot can be
    // checked against it.
    Video video{text, text, text, text, text, text, QStringLiteral("vid00000001"), text, QString(),
                text, text, text, text, text, QStringLiteral("1")};
    w.Vekle(video);
    QCOMPARE(w.lv->count(), 2);
    const QAbstractItemModel *model = w.lv->activeView()->model();
    // Row 0 is the listed favorite, whose title tooltip is checked; row 1 is the added video,
    // whose every text slot is checked.
    QCOMPARE(testsupport::toolTipShownText(model->index(0, SlotTitle).data(Qt::ToolTipRole).toString()), text);
    for (int slot : {SlotTitle, SlotViews, SlotRating, SlotRateCount, SlotLength, SlotAuthor, SlotTags,
                     SlotCommentCount, SlotDescription, SlotUrl, SlotThumbnail, SlotEmbed}) {
        QVERIFY2(testsupport::toolTipShownText(model->index(1, slot).data(Qt::ToolTipRole).toString()) == text,
                 qPrintable(QString::number(slot)));
    }

    for (const char *name : {"lbtitle", "lblenght", "lbrate", "lbdate", "lbview", "lbdesc"}) {
        auto *label = w.findChild<QLabel *>(QString::fromLatin1(name));
        QVERIFY2(label, name);
        // Before the text goes in: a label that took markup would never return from taking some of these.
        QVERIFY2(label->textFormat() == Qt::PlainText, name);
        label->setText(text);
        QCOMPARE(label->text(), text);
        // A label shorter than half the outside picture's side shows that no picture of that size
        // was laid out in it.
        QVERIFY2(label->sizeHint().height() < testsupport::OutsidePictureSide / 2, name);
    }
    QElapsedTimer painting;
    painting.start();
    w.pnlinfo->grab();
    // Painting the details panel with these texts must finish within ten seconds.
    QVERIFY(painting.elapsed() < 10000);
    QVERIFY(win.boxes.boxes.isEmpty());
}

// The windows' own captions are plain too, so that a text set later shows as written.
void TestTfMainList::everyLabelShowsItsTextAsWritten()
{
    Window win;
    if (!win.open({}, {}))
        return;
    TfComment comments;
    TfUser user;
    // The main window and the comment and user windows are each checked, and each must have at
    // least one label.
    for (const QWidget *window : {static_cast<QWidget *>(win.w.get()), static_cast<QWidget *>(&comments),
                                  static_cast<QWidget *>(&user)}) {
        const QList<QLabel *> labels = window->findChildren<QLabel *>();
        QVERIFY(!labels.isEmpty());
        for (const QLabel *label : labels) {
            // The failure message names the label's parent and the label itself by object name.
            QVERIFY2(label->textFormat() == Qt::PlainText,
                     qPrintable(label->parentWidget()->objectName() + u'/' + label->objectName()));
        }
    }
}

QTEST_MAIN(TestTfMainList)
#include "tst_tfmain_list.moc"
