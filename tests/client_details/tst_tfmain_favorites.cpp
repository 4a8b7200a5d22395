#include "storedwindow.h"

#include "client/list/listslots.h"
#include "client/service/downloadtofile.h"
#include "client/service/listrequest.h"
#include "client/service/serviceurls.h"
#include "client/service/thumbnailfile.h"
#include "platform/net/recordingdownloader.h"
#include "platform/text/clock.h"
#include "platform/text/datetimeformat.h"
#include "platform/ui/application.h"
#include "platform/ui/barbutton.h"
#include "platform/ui/listview/listview.h"
#include "platform/ui/loop/messageloop.h"
#include "tests/client_service/listanswer.h"
#include "tests/support/testfiles.h"
#include "tests/support/windowimages.h"

#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QProcess>
#include <QPushButton>
#include <QTest>

using namespace client;
using namespace client::list;
using namespace client::service;
using platform::ui::Application;

namespace {

const QDateTime Noon(QDate(2024, 5, 17), QTime(12, 34, 56));
const QColor Yellow(255, 255, 0);
const QString Writer = QStringLiteral(KLIPORA_STORED_ROWS_WRITER);

StoredRow stored(const QString &title, const QString &vid, const QByteArray &img)
{
    return {{QStringLiteral("TITLE"), title}, {QStringLiteral("VID"), vid}, {QStringLiteral("IMG"), img}};
}

QStringList listed(TfMain &w, int slot)
{
    QStringList texts;
    for (int i = 0; i < w.lv->count(); ++i)
        texts.append(w.lv->slot(i, slot));
    return texts;
}

// The item that shows a video id; -1 when none does.
int itemOf(TfMain &w, const QString &vid)
{
    for (int i = 0; i < w.lv->count(); ++i) {
        if (w.lv->slot(i, SlotVideoId) == vid)
            return i;
    }
    return -1;
}

QStringList column(const QList<StoredRow> &rows, const char *name)
{
    QStringList texts;
    for (const StoredRow &row : rows)
        texts.append(row[QString::fromLatin1(name)].toString());
    return texts;
}

// Counts the paints a widget receives while it lives.
class PaintCounter : public QObject
{
public:
    PaintCounter(QWidget &widget, int &paints) : m_paints(paints) { widget.installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_paints;
        return false;
    }

private:
    int &m_paints;
};

// Another process that holds the database locked for as long as the object lives.
class LockingProcess
{
public:
    explicit LockingProcess(const QString &database)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(Writer, {QStringLiteral("lock"), database});
    }
    ~LockingProcess() { release(); }
    bool locked() { return m_process.waitForReadyRead(10000) && m_process.readLine() == "locked\n"; }
    void release()
    {
        m_process.closeWriteChannel();
        m_process.waitForFinished(5000);
    }

private:
    QProcess m_process;
};

} // namespace

// Favorites and history against a database in a temporary folder.
class TestFavorites : public QObject
{
    Q_OBJECT

private slots:
    void favoriteTwice();
    void noSelection();
    void viewCount_data();
    void viewCount();
    void thumbnail_data();
    void thumbnail();
    void favoritesListing();
    void listingPaintsOnce();
    void emptyTable();
    void historyOrderAndClearing();
    void picturesOfStoredRows_data();
    void picturesOfStoredRows();
    void closedDatasets();
    void listingInsideARunningRequest();
    void outsideTextRoundTrip_data();
    void outsideTextRoundTrip();
    void lockedDatabase();
};

void TestFavorites::favoriteTwice()
{
    StoredWindow win;
    if (!win.open())
        return;
    TfMain &w = win.window();
    const QByteArray picture = jpegOf(Qt::red);
    win.addResult(StoredWindow::video(QStringLiteral("zero")), jpegOf(Qt::blue));
    const int item = win.addResult(StoredWindow::video(QStringLiteral("one")), picture);
    w.lv->setSelected(item);

    w.btnFav->click();
    QVERIFY(w.lv->isBold(item));
    QCOMPARE(w.lv->borderColor(item), Yellow);
    QVERIFY(!w.lv->isBold(0));
    w.btnFav->click();

    QCOMPARE(win.boxes.messages(), (QStringList{"Added to Favorites!", "Added to Favorites!"}));
    QVERIFY(win.boxes.errors().isEmpty());
    const QList<StoredRow> rows = win.rows(QStringLiteral("FAVORITES"));
    QCOMPARE(rows.size(), 2);
    for (const StoredRow &row : rows) {
        QCOMPARE(row[QStringLiteral("TITLE")].toString(), QStringLiteral("one title"));
        QCOMPARE(row[QStringLiteral("VID")].toString(), QStringLiteral("one-id"));
        QCOMPARE(row[QStringLiteral("HIT")].toLongLong(), 1234);
        QCOMPARE(row[QStringLiteral("PIC")].toString(), QStringLiteral("http://svc.test/thumb/one.jpg"));
        QCOMPARE(row[QStringLiteral("IMG")].toByteArray(), picture);
    }
    QVERIFY(rows[0][QStringLiteral("ID")].toInt() < rows[1][QStringLiteral("ID")].toInt());

    w.dxBarButton26Click(w.dxBarButton26);
    QCOMPARE(listed(w, SlotVideoId), (QStringList{"one-id", "one-id"}));
    QVERIFY(!w.lv->isBold(0) && !w.lv->isBold(1));   // the mark lives with the item only
}

void TestFavorites::noSelection()
{
    StoredWindow win;
    if (!win.open())
        return;
    TfMain &w = win.window();
    win.addResult(StoredWindow::video(QStringLiteral("one")), jpegOf(Qt::red));
    w.lv->setSelected(-1);
    w.btnFav->click();
    QCOMPARE(win.boxes.messages(), QStringList{"Select Video First"});
    QVERIFY(win.boxes.errors().isEmpty());
    QVERIFY(win.rows(QStringLiteral("FAVORITES")).isEmpty());
    w.History();
    QVERIFY(win.rows(QStringLiteral("HISTORY")).isEmpty());
    QCOMPARE(win.boxes.boxes.size(), 1);
}

void TestFavorites::viewCount_data()
{
    QTest::addColumn<QString>("views");
    QTest::addColumn<QVariant>("hit");     // null: none stored; invalid: no row
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("error");

    QTest::newRow("number") << "1234" << QVariant(1234) << "1234" << "";
    QTest::newRow("negative") << "-5" << QVariant(-5) << "-5" << "";
    QTest::newRow("largest") << "2147483647" << QVariant(2147483647) << "2147483647" << "";
    QTest::newRow("empty") << "" << QVariant(QMetaType::fromType<qlonglong>()) << "0" << "";
    QTest::newRow("not a number") << "12a" << QVariant() << ""
                                  << "'12a' is not a valid integer value for field 'HIT'";
    QTest::newRow("beyond 32 bits") << "2147483648" << QVariant() << ""
                                    << "'2147483648' is not a valid integer value for field 'HIT'";
    QTest::newRow("fraction") << "1.5" << QVariant() << "" << "'1.5' is not a valid integer value for field 'HIT'";
}

// A view count that is no 32-bit number fails after the row was started: the row is cancelled there and then,
// so that no later post stores it, and a good favorite after it adds exactly one row.
void TestFavorites::viewCount()
{
    QFETCH(QString, views);
    QFETCH(QVariant, hit);
    QFETCH(QString, shown);
    QFETCH(QString, error);
    StoredWindow win;
    if (!win.open())
        return;
    TfMain &w = win.window();
    Video video = StoredWindow::video(QStringLiteral("one"));
    video.view_count = views;
    const int item = win.addResult(video, jpegOf(Qt::red));
    w.lv->setSelected(item);

    w.btnFav->click();
    QCOMPARE(w.tfav.state(), platform::db::DataSet::State::Browse);
    if (!error.isEmpty()) {
        QCOMPARE(win.boxes.errors(), QStringList{Application::errorText(error)});
        QVERIFY(win.boxes.messages().isEmpty());
        QVERIFY(!w.lv->isBold(item));
        QCOMPARE(w.tfav.RecordCount(), 0);
        QVERIFY(win.rows(QStringLiteral("FAVORITES")).isEmpty());
        // A good favorite of another video comes next: it alone is stored.
        w.lv->setSlot(item, SlotViews, QStringLiteral("7"));
        w.lv->setSlot(item, SlotVideoId, QStringLiteral("good-id"));
        w.btnFav->click();
        const QList<StoredRow> rows = win.rows(QStringLiteral("FAVORITES"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0][QStringLiteral("VID")].toString(), QStringLiteral("good-id"));
        QCOMPARE(rows[0][QStringLiteral("HIT")].toLongLong(), 7);
        return;
    }
    QVERIFY(win.boxes.errors().isEmpty());
    const QList<StoredRow> rows = win.rows(QStringLiteral("FAVORITES"));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][QStringLiteral("HIT")].isNull(), hit.isNull());
    if (!hit.isNull())
        QCOMPARE(rows[0][QStringLiteral("HIT")].toLongLong(), hit.toLongLong());
    w.dxBarButton26Click(w.dxBarButton26);
    QCOMPARE(listed(w, SlotViews), QStringList{shown});
}

void TestFavorites::thumbnail_data()
{
    QTest::addColumn<bool>("fromFavorites");   // the item is one of a favorites listing (slot 14 empty)
    QTest::addColumn<QByteArray>("file");      // its thumbnail file; null: none
    QTest::addColumn<qint64>("size");          // the file made this large, sparse, with zeros; -1: as written
    QTest::addColumn<QString>("error");        // %1: the file's name; empty: the favorite and history are added

    const QString tooLarge = QStringLiteral("The thumbnail file \"%1\" is larger than 2 MiB");
    QTest::newRow("JPEG") << false << jpegOf(Qt::red) << qint64(-1) << "";
    QTest::newRow("empty file") << false << QByteArray("") << qint64(-1) << "";
    QTest::newRow("missing") << false << QByteArray() << qint64(-1)
                             << "Cannot open file \"%1\". No such file or directory";
    QTest::newRow("error page") << false << QByteArray("<html><body>Service Unavailable</body></html>") << qint64(-1)
                                << "JPEG error #53";
    QTest::newRow("favorites item") << true << QByteArray() << qint64(-1)
                                    << "Cannot open file \"%1\". No such file or directory";
    QTest::newRow("favorites item, file of no number") << true << jpegOf(Qt::green) << qint64(-1) << "";
    QTest::newRow("JPEG of the bound") << false << jpegOf(Qt::red) << maxThumbnailBytes << "";
    QTest::newRow("JPEG one byte past the bound") << false << jpegOf(Qt::red) << maxThumbnailBytes + 1 << tooLarge;
    QTest::newRow("JPEG of two gibibytes") << false << jpegOf(Qt::red) << qint64(2) * 1024 * 1024 * 1024 << tooLarge;
}

// What the thumbnail file gives a favorite and a history row: its bytes unchanged, or an error before any row
// was started. A file larger than any thumbnail is refused before it is read.
void TestFavorites::thumbnail()
{
    QFETCH(bool, fromFavorites);
    QFETCH(QByteArray, file);
    QFETCH(qint64, size);
    QFETCH(QString, error);
    StoredWindow win;
    if (!win.open({stored(QStringLiteral("kept"), QStringLiteral("kept-id"), jpegOf(Qt::blue))}))
        return;
    TfMain &w = win.window();
    int item = 0;
    QString name;
    if (fromFavorites) {
        w.dxBarButton26Click(w.dxBarButton26);
        name = win.thumbnail(QString());
        if (!file.isNull())
            QVERIFY(testsupport::writeFile(name, file));
    } else {
        item = win.addResult(StoredWindow::video(QStringLiteral("one")), file);
        name = win.thumbnail(QStringLiteral("0"));
    }
    if (size >= 0) {
        QVERIFY(QFile::resize(name, size)); // sparse: nothing of it is written
        if (size <= maxThumbnailBytes)
            file += QByteArray(size - file.size(), '\0');
    }
    w.lv->setSelected(item);
    const QString title = w.lv->slot(item, SlotTitle);

    QTest::mouseClick(w.btnFav, Qt::LeftButton);
    emit w.lv->itemDblClick(item);   // as the list delivers it; records the history in list mode 0 only

    const QList<StoredRow> favorites = win.rows(QStringLiteral("FAVORITES"));
    const QList<StoredRow> history = win.rows(QStringLiteral("HISTORY"));
    if (!error.isEmpty()) {
        const QString shown = Application::errorText(QString(error).replace(QStringLiteral("%1"), name));
        QCOMPARE(win.boxes.errors(), fromFavorites ? QStringList{shown} : (QStringList{shown, shown}));
        QVERIFY(win.boxes.messages().isEmpty());
        QCOMPARE(favorites.size(), 1);
        QVERIFY(history.isEmpty());
        QVERIFY(!w.lv->isBold(item));
        return;
    }
    QVERIFY(win.boxes.errors().isEmpty());
    QCOMPARE(win.boxes.messages(), QStringList{"Added to Favorites!"});
    QCOMPARE(favorites.size(), 2);
    QCOMPARE(favorites[1][QStringLiteral("TITLE")].toString(), title);
    QCOMPARE(favorites[1][QStringLiteral("IMG")].toByteArray(), file);
    QVERIFY(!favorites[1][QStringLiteral("IMG")].isNull());   // an empty file is an empty picture, not none
    QCOMPARE(history.size(), fromFavorites ? 0 : 1);
    if (!fromFavorites) {
        QCOMPARE(history[0][QStringLiteral("IMG")].toByteArray(), file);
        QVERIFY(!history[0][QStringLiteral("IMG")].isNull());
    }
}

// The favorites as the dataset holds them, the rows added in this run after the ones read at start, each
// item drawn with its own row's picture; a row without a video id is not listed.
void TestFavorites::favoritesListing()
{
    StoredWindow win;
    if (!win.open({stored(QStringLiteral("red"), QStringLiteral("red-id"), jpegOf(Qt::red)),
                   stored(QStringLiteral("no id"), QString(), jpegOf(Qt::black)),
                   stored(QStringLiteral("none"), QStringLiteral("none-id"), QByteArray(""))}))
        return;
    TfMain &w = win.window();
    w.lv->setSelected(win.addResult(StoredWindow::video(QStringLiteral("blue")), jpegOf(Qt::blue)));
    w.btnFav->click();
    w.dxinfoClick(w.dxinfo);   // the panel hidden and "Info" raised
    QVERIFY(!w.dxinfo->lowered());
    const int panelWidth = w.pnlinfo->width();
    w.StopFlag = true;

    w.dxBarButton26->click();

    QCOMPARE(w.ListMode, 1);
    QVERIFY(w.dxinfo->lowered());
    QCOMPARE(w.pnlinfo->width(), panelWidth);
    QVERIFY(w.StopFlag);   // a listing of stored rows leaves it alone
    QVERIFY(w.lv->isEnabled());
    QCOMPARE(listed(w, SlotTitle), (QStringList{"red", "none", "blue title"}));
    QCOMPARE(listed(w, SlotVideoId), (QStringList{"red-id", "none-id", "blue-id"}));
    QCOMPARE(listed(w, SlotViews), (QStringList{"0", "0", "1234"}));
    QCOMPARE(listed(w, SlotThumbnail), (QStringList{"", "", "http://svc.test/thumb/blue.jpg"}));
    QCOMPARE(listed(w, SlotNo), (QStringList{"", "", ""}));
    QCOMPARE(listed(w, SlotDescription), (QStringList{"", "", ""}));
    QVERIFY(near(win.pictureColour(0), Qt::red));
    QVERIFY(near(win.pictureColour(2), Qt::blue));
    QCOMPARE(*w.lv->cache(1), QByteArray(4, '\0'));   // an empty picture: nothing drawn, never read again
    QVERIFY(win.boxes.errors().isEmpty());
}

// A listing processes no messages, so no step of it could be seen: the list is laid out and painted once, at
// its end, and not once for every row, which would make a long list cost the square of its length. Its end leaves
// the window painted whole, the list enabled again included: what the window system was given is what the
// window paints afresh.
void TestFavorites::listingPaintsOnce()
{
    QList<StoredRow> rows;
    for (int n = 0; n < 40; ++n)
        rows.append(stored(QStringLiteral("row %1").arg(n), QStringLiteral("vid%1").arg(n), jpegOf(Qt::red)));
    StoredWindow win;
    if (!win.open(rows))
        return;
    TfMain &w = win.window();
    QWidget *viewport = w.lv->activeView()->viewport();
    QCoreApplication::processEvents();
    int paints = 0;
    PaintCounter counter(*viewport, paints);

    w.dxBarButton26->click();
    const QImage onScreen = testsupport::shownImage(w);
    const int paintsAtTheEnd = paints;

    QCOMPARE(w.lv->count(), 40);
    QCOMPARE(paintsAtTheEnd, 1);
    QCOMPARE(onScreen, testsupport::paintedAfresh(w));
    QVERIFY(near(win.pictureColour(0), Qt::red));
}

void TestFavorites::emptyTable()
{
    StoredWindow win;
    if (!win.open())
        return;
    TfMain &w = win.window();
    win.addResult(StoredWindow::video(QStringLiteral("one")), {});
    w.btnHistory->click();
    QCOMPARE(w.ListMode, 2);
    QCOMPARE(w.lv->count(), 0);
    QVERIFY(w.lv->isEnabled());
    w.dxBarButton26->click();
    QCOMPARE(w.ListMode, 1);
    QCOMPARE(w.lv->count(), 0);
    QVERIFY(win.boxes.boxes.isEmpty());
}

// The history read at start comes newest first, the rows of this run after it in the order they were added;
// after "Clear History" only the rows added since, until the dataset is next opened.
void TestFavorites::historyOrderAndClearing()
{
    const platform::text::ScopedClock clock([] { return Noon; });
    StoredWindow win;
    if (!win.open({}, {stored(QStringLiteral("h1"), QStringLiteral("h1-id"), jpegOf(Qt::red)),
                       stored(QStringLiteral("h2"), QStringLiteral("h2-id"), jpegOf(Qt::green)),
                       stored(QStringLiteral("h3"), QStringLiteral("h3-id"), jpegOf(Qt::blue))}))
        return;
    TfMain &w = win.window();
    const int a = win.addResult(StoredWindow::video(QStringLiteral("A")), jpegOf(Qt::yellow));
    const int b = win.addResult(StoredWindow::video(QStringLiteral("B")), jpegOf(Qt::magenta));
    for (const int item : {a, b}) {
        w.lv->setSelected(item);
        w.lvItemDblClick(w.lv, item);
    }
    w.btnHistory->click();

    QCOMPARE(listed(w, SlotVideoId), (QStringList{"h3-id", "h2-id", "h1-id", "A-id", "B-id"}));
    const QString today = platform::text::formatShortDate(Noon.date());
    QCOMPARE(listed(w, SlotDescription), (QStringList{"", "", "", today, today}));
    QCOMPARE(listed(w, SlotDate), (QStringList{"", "", "", "", ""}));
    QVERIFY(near(win.pictureColour(0), Qt::blue));
    QVERIFY(near(win.pictureColour(3), Qt::yellow));
    // Opening a page from the history records nothing.
    w.lv->setSelected(1);
    w.lvItemDblClick(w.lv, 1);
    QCOMPARE(win.rows(QStringLiteral("HISTORY")).size(), 5);

    w.dxBarButton38->trigger();
    QVERIFY(win.rows(QStringLiteral("HISTORY")).isEmpty());
    QCOMPARE(w.thist.RecordCount(), 0);
    QCOMPARE(w.lv->count(), 5);   // the list and the mode stay until the next fill
    QCOMPARE(w.ListMode, 2);

    w.lv->clear();
    w.ListMode = 0;
    for (const auto &[name, colour] : {std::pair{QStringLiteral("C"), QColor(Qt::cyan)},
                                       std::pair{QStringLiteral("D"), QColor(Qt::darkGreen)}}) {
        const int item = win.addResult(StoredWindow::video(name), jpegOf(colour));
        w.lv->setSelected(item);
        w.lvItemDblClick(w.lv, item);
    }
    w.btnHistory->click();
    QCOMPARE(listed(w, SlotVideoId), (QStringList{"C-id", "D-id"}));
    QVERIFY(near(win.pictureColour(0), Qt::cyan));
    QVERIFY(near(win.pictureColour(1), Qt::darkGreen));
    QCOMPARE(column(win.rows(QStringLiteral("HISTORY")), "VID"), (QStringList{"C-id", "D-id"}));
    QVERIFY(win.boxes.boxes.isEmpty());
}

void TestFavorites::picturesOfStoredRows_data()
{
    QTest::addColumn<bool>("history");
    QTest::newRow("favorites") << false;
    QTest::newRow("history") << true;
}

// The stored rows' pictures are read when their items are drawn, each from its own row: a picture changed in the
// file since the start shows as the file holds it now, a row deleted since shows none and reports nothing, and a
// row added in this run shows the picture it was stored with. Once the dataset is opened anew, each item shows its
// row's picture as the file holds it.
void TestFavorites::picturesOfStoredRows()
{
    QFETCH(bool, history);
    const QString table = history ? QStringLiteral("HISTORY") : QStringLiteral("FAVORITES");
    const QList<StoredRow> rows{stored(QStringLiteral("kept"), QStringLiteral("kept-id"), jpegOf(Qt::red)),
                                stored(QStringLiteral("changed"), QStringLiteral("changed-id"), jpegOf(Qt::green)),
                                stored(QStringLiteral("deleted"), QStringLiteral("deleted-id"), jpegOf(Qt::blue))};
    StoredWindow win;
    if (!win.open(history ? QList<StoredRow>{} : rows, history ? rows : QList<StoredRow>{}))
        return;
    TfMain &w = win.window();
    const int item = win.addResult(StoredWindow::video(QStringLiteral("added")), jpegOf(Qt::magenta));
    w.lv->setSelected(item);
    if (history)
        w.lvItemDblClick(w.lv, item);
    else
        w.btnFav->click();
    QCOMPARE(win.rows(table).size(), 4);
    executeOn(win.databasePath(),
              QStringLiteral("UPDATE %1 SET IMG = ? WHERE VID IN ('changed-id', 'added-id')").arg(table),
              {jpegOf(Qt::yellow)});
    executeOn(win.databasePath(), QStringLiteral("DELETE FROM %1 WHERE VID = 'deleted-id'").arg(table));
    platform::ui::BarButton *listing = history ? w.btnHistory : w.dxBarButton26;

    listing->click();
    QCOMPARE(w.lv->count(), 4);
    QVERIFY(near(win.pictureColour(itemOf(w, QStringLiteral("kept-id"))), Qt::red));
    QVERIFY(near(win.pictureColour(itemOf(w, QStringLiteral("changed-id"))), Qt::yellow));
    QVERIFY(!w.lv->cache(itemOf(w, QStringLiteral("deleted-id"))));
    QVERIFY(near(win.pictureColour(itemOf(w, QStringLiteral("added-id"))), Qt::magenta));

    TJorDSet &rowsHeld = history ? w.thist : w.tfav;
    rowsHeld.Close();
    rowsHeld.Open();
    listing->click();
    QCOMPARE(w.lv->count(), 3);
    QCOMPARE(itemOf(w, QStringLiteral("deleted-id")), -1);
    QVERIFY(near(win.pictureColour(itemOf(w, QStringLiteral("kept-id"))), Qt::red));
    QVERIFY(near(win.pictureColour(itemOf(w, QStringLiteral("changed-id"))), Qt::yellow));
    QVERIFY(near(win.pictureColour(itemOf(w, QStringLiteral("added-id"))), Qt::yellow));
    QVERIFY(win.boxes.errors().isEmpty());
}

// Without a database every command fails with the data layer's message; a listing has emptied the list by
// then, and leaves it enabled.
void TestFavorites::closedDatasets()
{
    StoredWindow win;
    if (!win.open())
        return;
    TfMain &w = win.window();
    w.lv->setSelected(win.addResult(StoredWindow::video(QStringLiteral("one")), jpegOf(Qt::red)));
    w.DB.Close();
    const QString closed = Application::errorText(QStringLiteral("Cannot perform this operation on a closed dataset"));

    w.btnFav->click();
    QCOMPARE(win.boxes.errors(), QStringList{closed});
    QVERIFY(!w.lv->isBold(0));
    w.dxBarButton26->click();
    QCOMPARE(win.boxes.errors(), (QStringList{closed, closed}));
    QCOMPARE(w.lv->count(), 0);
    QCOMPARE(w.ListMode, 1);
    QVERIFY(w.lv->isEnabled());
    w.btnHistory->click();
    QCOMPARE(win.boxes.errors().size(), 3);
    QVERIFY(w.lv->isEnabled());
    w.dxBarButton38->trigger();
    QCOMPARE(win.boxes.errors().size(), 4);
    QVERIFY(win.boxes.messages().isEmpty());
}

// A listing started while a list request processes messages takes the list: the request ends there, quietly,
// and adds nothing to the favorites.
void TestFavorites::listingInsideARunningRequest()
{
    StoredWindow win;
    if (!win.open({stored(QStringLiteral("kept"), QStringLiteral("kept-id"), jpegOf(Qt::red))}))
        return;
    TfMain &w = win.window();
    platform::net::RecordingFileDownloader downloader;
    const ScopedFileDownloader installed(downloader);
    const QString url = ServiceUrls(w.Settings).rest(method::listByTag, {{QStringLiteral("tag"), QStringLiteral("t")}});
    for (int page = 1; page <= 2; ++page)
        downloader.setBody(pagedUrl(url, page), listAnswer(QStringLiteral("100"),
                                                           numberedVideos((page - 1) * 50, 50, QString())));
    int passes = 0;
    const platform::ui::loop::ScopedProcessMessagesHook hook([&](int) {
        if (++passes == 20)
            w.dxBarButton26->click();
    });

    w.Search(url);

    QCOMPARE(passes, 20);   // it ended at the processing inside which the listing ran
    QCOMPARE(listed(w, SlotVideoId), QStringList{"kept-id"});
    QCOMPARE(w.ListMode, 1);
    QCOMPARE(downloader.urls().filter(QStringLiteral("api2_rest")).size(), 1);
    QVERIFY(w.btnsearch->itemVisible());
    QVERIFY(win.boxes.boxes.isEmpty());
}

void TestFavorites::outsideTextRoundTrip_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fits");

    QString binaryLooking;
    for (char16_t c = 1; c <= 0xFF; ++c)
        binaryLooking += QChar(c);
    const QString turkishAndCjk = QStringLiteral("ğüşİıöçĞÜŞÖÇ東京タワー");
    const QString hundred = (turkishAndCjk.repeated(6)).left(100);

    QTest::newRow("title, quotes") << int(SlotTitle) << "It's a \"quoted\" title" << true;
    QTest::newRow("title, statement") << int(SlotTitle) << "x'); DROP TABLE FAVORITES; --" << true;
    QTest::newRow("title, keywords") << int(SlotTitle) << "SELECT * FROM HISTORY WHERE 1=1 OR ''=''" << true;
    QTest::newRow("title, binary-looking") << int(SlotTitle) << binaryLooking.left(100) << true;
    QTest::newRow("title, 100 Turkish and CJK") << int(SlotTitle) << hundred << true;
    QTest::newRow("title, 101") << int(SlotTitle) << hundred + u'x' << false;
    QTest::newRow("title, 10,000") << int(SlotTitle) << QString(10000, u't') << false;
    QTest::newRow("id, semicolons and quotes") << int(SlotVideoId) << ";'\";--" << true;
    QTest::newRow("id, binary-looking") << int(SlotVideoId) << binaryLooking.mid(100, 120) << true;
    QTest::newRow("id, 121") << int(SlotVideoId) << QString(121, u'v') << false;
    QTest::newRow("id, 10,000") << int(SlotVideoId) << QString(10000, u'v') << false;
    QTest::newRow("address, binary-looking") << int(SlotThumbnail) << binaryLooking << true;
    QTest::newRow("address, 10,000") << int(SlotThumbnail) << QString(10000, u';') << true;
}

// Outside text goes in as bound values and comes back as it went in, in the file and in a listing, or a row
// the schema's sizes refuse fails whole, leaving nothing.
void TestFavorites::outsideTextRoundTrip()
{
    QFETCH(int, slot);
    QFETCH(QString, text);
    QFETCH(bool, fits);
    StoredWindow win;
    if (!win.open())
        return;
    TfMain &w = win.window();
    const int item = win.addResult(StoredWindow::video(QStringLiteral("one")), jpegOf(Qt::red));
    w.lv->setSlot(item, slot, text);
    w.lv->setSelected(item);
    const char *const name = slot == SlotTitle ? "TITLE" : slot == SlotVideoId ? "VID" : "PIC";
    const bool inHistory = slot != SlotThumbnail;

    w.btnFav->click();
    if (inHistory)
        emit w.lv->itemDblClick(item);   // as the list delivers it

    const QList<StoredRow> favorites = win.rows(QStringLiteral("FAVORITES"));
    const QList<StoredRow> history = win.rows(QStringLiteral("HISTORY"));
    QCOMPARE(w.tfav.state(), platform::db::DataSet::State::Browse);
    QCOMPARE(w.thist.state(), platform::db::DataSet::State::Browse);
    if (!fits) {
        QCOMPARE(win.boxes.errors().size(), 2);
        for (const QString &error : win.boxes.errors())
            QVERIFY2(error.contains(QStringLiteral("CHECK constraint failed")), qPrintable(error));
        QVERIFY(win.boxes.messages().isEmpty());
        QVERIFY(favorites.isEmpty() && history.isEmpty());
        QCOMPARE(w.tfav.RecordCount(), 0);
        QCOMPARE(w.thist.RecordCount(), 0);
        return;
    }
    QVERIFY(win.boxes.errors().isEmpty());
    QCOMPARE(favorites.size(), 1);
    QCOMPARE(favorites[0][QString::fromLatin1(name)].toString().toUtf8(), text.toUtf8());
    if (inHistory) {
        QCOMPARE(history.size(), 1);
        QCOMPARE(history[0][QString::fromLatin1(name)].toString().toUtf8(), text.toUtf8());
        w.btnHistory->click();
        QCOMPARE(listed(w, slot), QStringList{text});
    }
    w.dxBarButton26->click();
    QCOMPARE(listed(w, slot), QStringList{text});
}

// Another process holds the database locked: each command fails once the busy time-out has passed, with the
// engine's word for it, the window goes on, nothing is left half-written, and the commands work again once
// the lock is gone.
void TestFavorites::lockedDatabase()
{
    StoredWindow win;
    if (!win.open({}, {stored(QStringLiteral("seen"), QStringLiteral("seen-id"), jpegOf(Qt::red))}))
        return;
    TfMain &w = win.window();
    constexpr int BusyMs = 400;
    w.DB.Close();
    w.DB.setBusyTimeoutMs(BusyMs);
    w.DB.Open();
    w.tfav.Open();
    w.thist.Open();
    const int item = win.addResult(StoredWindow::video(QStringLiteral("one")), jpegOf(Qt::blue));
    w.lv->setSelected(item);

    LockingProcess lock(win.databasePath());
    QVERIFY(lock.locked());
    const auto timed = [&](const std::function<void()> &command) {
        QElapsedTimer clock;
        clock.start();
        command();
        return clock.elapsed();
    };
    QVERIFY(timed([&] { w.btnFav->click(); }) >= BusyMs - 50);
    QVERIFY(timed([&] { emit w.lv->itemDblClick(item); }) >= BusyMs - 50);
    QVERIFY(timed([&] { w.dxBarButton38->trigger(); }) >= BusyMs - 50);
    QCOMPARE(win.boxes.errors().size(), 3);
    for (const QString &error : win.boxes.errors())
        QVERIFY2(error.contains(QStringLiteral("database is locked")), qPrintable(error));
    QVERIFY(win.boxes.messages().isEmpty());
    QVERIFY(!w.lv->isBold(item));
    QCOMPARE(w.tfav.state(), platform::db::DataSet::State::Browse);
    QCOMPARE(w.thist.state(), platform::db::DataSet::State::Browse);
    QCOMPARE(w.tfav.RecordCount(), 0);
    QCOMPARE(w.thist.RecordCount(), 1);   // the failed clearing did not reopen it
    QCOMPARE(win.launches.starts.size(), 1);
    // The listings read what the datasets hold, not the file.
    w.btnHistory->click();
    QCOMPARE(listed(w, SlotVideoId), QStringList{"seen-id"});

    lock.release();
    w.lv->clear();
    w.ListMode = 0;
    w.lv->setSelected(win.addResult(StoredWindow::video(QStringLiteral("two")), jpegOf(Qt::green)));
    w.btnFav->click();
    QCOMPARE(win.boxes.messages(), QStringList{"Added to Favorites!"});
    QCOMPARE(column(win.rows(QStringLiteral("FAVORITES")), "VID"), QStringList{"two-id"});
    QCOMPARE(column(win.rows(QStringLiteral("HISTORY")), "VID"), QStringList{"seen-id"});
    QCOMPARE(win.boxes.errors().size(), 3);
}

QTEST_MAIN(TestFavorites)
#include "tst_tfmain_favorites.moc"
