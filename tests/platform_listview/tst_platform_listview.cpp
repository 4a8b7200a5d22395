/*
 * Drives a ListView widget through its seven display styles and checks what it does in each. It
 * covers which items the thumbnail draw handler is asked to draw and where, what survives a style
 * switch, and how clicks, keys and program changes map to signals. It also checks how nested
 * begin/end updates and held new items batch model signals and paints, how an exception thrown by
 * a draw handler is reported later through a signal, and how bad indexes fail. Fixture builds and
 * shows a populated list with a recording draw handler, and each test reads its rows from a
 * matching _data slot through QFETCH. Several checks compare the window's current pixels with a
 * fresh whole render, proving that partial paints left the screen complete.
 */
#include "platform/core/failure.h"
#include "platform/ui/listview/listview.h"
#include "tests/support/outsidetext.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QTreeView>

#include <functional>
#include <set>
#include <stdexcept>
#include <string>

using platform::ui::listview::ListStyle;
using platform::ui::listview::ListView;

// Needed so ListStyle and the step function type can be stored in QTest data columns and QVariant;
// without these, addColumn and QFETCH for them do not compile.
Q_DECLARE_METATYPE(platform::ui::listview::ListStyle)
Q_DECLARE_METATYPE(std::function<void(ListView &)>)

namespace {

// Every style enumerator once, in the order data rows are generated; the loops over all styles
// rely on this list being complete.
const QList<ListStyle> kAllStyles{ListStyle::Thumbnail, ListStyle::FilmStrip, ListStyle::Icon, ListStyle::SmallIcon,
                                  ListStyle::List,      ListStyle::Report,    ListStyle::Tile};

// Gives the text used in data row names and in QVERIFY2 messages; the "?" fallback is reached only
// by a value outside the enumerators.
const char *styleName(ListStyle style)
{
    switch (style) {
    case ListStyle::Thumbnail: return "Thumbnail";
    case ListStyle::FilmStrip: return "Film Strip";
    case ListStyle::Icon: return "Icon";
    case ListStyle::SmallIcon: return "Small Icon";
    case ListStyle::List: return "List";
    case ListStyle::Report: return "Report";
    case ListStyle::Tile: return "Tile";
    }
    return "?";
}

// Column i is named "Col<i>" and is 40 + i wide, so widths run from 40 to 54; the report test
// checks both, and Fixture fills exactly fifteen slots per item to match.
QList<platform::ui::listview::ListColumn> fifteenColumns()
{
    QList<platform::ui::listview::ListColumn> columns;
    for (int i = 0; i < 15; ++i)
        columns.append({QStringLiteral("Col%1").arg(i), 40 + i});
    return columns;
}

// A shown list of `items` items whose slot i reads "r<row>c<i>", with a draw handler that records
// which items it was asked to draw and fills their picture rectangle with green.
struct Fixture
{
    // Configures the list before showing it: fifteen columns, 115x130 thumbnail cells, one 16x16
    // small image that every item uses through index 0, and a 500x400 size that the tests' counts
    // of visible items depend on.
    explicit Fixture(int items)
    {
        lv.setColumns(fifteenColumns());
        lv.setThumbnailCellSize(QSize(115, 130));
        lv.setSmallImages({QPixmap(16, 16)});
        lv.resize(500, 400);
        for (int row = 0; row < items; ++row) {
            // The list starts empty, so the returned index equals row and the slot text
            // "r<row>c<slot>" names the item itself, e.g. item 3 slot 14 reads "r3c14".
            const int item = lv.add();
            for (int slot = 0; slot < 15; ++slot)
                lv.setSlot(item, slot, QStringLiteral("r%1c%2").arg(row).arg(slot));
            lv.setImageIndex(item, 0);
        }
        // The handler captures this, so the Fixture must stay in place while the list can paint;
        // drawn and rects grow together, with entry n of each coming from the same call.
        lv.setThumbnailDrawHandler([this](int item, QPainter &painter, const QRect &rect, bool &doDefault) {
            drawn.push_back(item);
            rects.push_back(rect);
            // doDefault must arrive true; QVERIFY inside the lambda only returns from the handler
            // on failure, so that item's fill is skipped but the test is marked failed.
            QVERIFY(doDefault);
            painter.fillRect(rect, Qt::green);
            // throwFrom is -1 unless a test sets it, so nothing throws by default; with throwFrom
            // = 2, items 0 and 1 draw normally and every item from 2 on throws after filling its
            // picture.
            if (throwFrom >= 0 && item >= throwFrom)
                throwFor(item);
        });
        lv.show();
        // Later grabs and screen reads need a window that is really exposed; if the wait fails,
        // QVERIFY records the failure and returns from the constructor.
        QVERIFY(QTest::qWaitForWindowExposed(&lv));
    }

    // Clears the records and then grabs the active view's viewport, which renders it now; drawn
    // and rects then hold only the calls made by this one paint.
    QImage paint()
    {
        drawn.clear();
        rects.clear();
        return lv.activeView()->viewport()->grab().toImage();
    }

    // What an item's addition does: one update that adds it and fills its slots.
    int addInUpdate(const QString &prefix)
    {
        // One level of update nesting; if the caller already holds an outer update, this endUpdate
        // is not the outermost and paints nothing yet. With prefix "a", item 3 gets slot 2 text
        // "a3c2".
        lv.beginUpdate();
        const int item = lv.add();
        for (int slot = 0; slot < 15; ++slot)
            lv.setSlot(item, slot, QStringLiteral("%1%2c%3").arg(prefix).arg(item).arg(slot));
        lv.setImageIndex(item, 0);
        lv.endUpdate();
        return item;
    }

    // What the window shows of the list now, as its paints left it: nothing is painted anew.
    QImage shown() const
    {
        // Reads the pixels back from the screen instead of rendering, so it shows exactly what
        // earlier paints left; the conversion to RGB32 matches fresh(), so QCOMPARE compares
        // pixels rather than formats.
        return lv.screen()->grabWindow(lv.winId(), 0, 0, lv.width(), lv.height()).toImage().convertToFormat(
            QImage::Format_RGB32);
    }

    // The list painted afresh, whole.
    QImage fresh()
    {
        // grab renders the whole widget now and so calls the draw handler; the records are cleared
        // afterwards so that this reference paint never counts in later checks of drawn.
        const QImage image = lv.grab().toImage().convertToFormat(QImage::Format_RGB32);
        drawn.clear();
        rects.clear();
        return image;
    }

    ListView lv;
    // Item indices passed to the draw handler in call order, cleared by paint() and fresh() but
    // not by other paints.
    std::vector<int> drawn;
    std::vector<QRect> rects;
    // First item index whose draw throws; any negative value turns throwing off.
    int throwFrom = -1;
    // What a failing draw throws: the program's failure, a library's exception, or something else.
    enum class Thrown { Failure, StdException, Other };
    // Chooses what throwFor throws; tests set it from a data column before painting.
    Thrown thrown = Thrown::Failure;

private:
    // Every case throws, so the function never returns normally; Other throws a plain int, which
    // is neither a Failure nor a std::exception.
    void throwFor(int item) const
    {
        switch (thrown) {
        case Thrown::Failure: throw platform::core::Failure(QStringLiteral("cannot draw %1").arg(item));
        case Thrown::StdException: throw std::runtime_error("bad picture " + std::to_string(item));
        case Thrown::Other: throw item;
        }
    }
};

// Records the region of every paint a widget receives.
class PaintRecorder : public QObject
{
public:
    // Installs itself as an event filter, so it sees only paints delivered after construction; the
    // widget must outlive any use of the recorder.
    explicit PaintRecorder(QWidget *widget) { widget->installEventFilter(this); }
    QList<QRegion> regions;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            regions.append(static_cast<QPaintEvent *>(event)->region());
        // Returning false lets every paint go on as normal; the recorder only watches.
        return false;
    }
};

// The items a viewport shows, whole or in part.
std::vector<int> itemsInView(const ListView &lv)
{
    std::vector<int> items;
    // Viewport rectangle in viewport coordinates; the tests also click at itemRect centres on the
    // viewport, so itemRect is used in those same coordinates throughout.
    const QRect view = lv.activeView()->viewport()->rect();
    for (int item = 0; item < lv.count(); ++item) {
        if (lv.itemRect(item).intersects(view))
            items.push_back(item);
    }
    return items;
}

} // namespace

// QTest runs each private slot once for each row of its matching _data slot, or once if it has
// none.
class TestListView : public QObject
{
    Q_OBJECT

private slots:
    void drawHandlerOnlyInThumbnailStyles_data();
    void drawHandlerOnlyInThumbnailStyles();
    void styleSwitchKeepsItemsSelectionAndCaches_data();
    void styleSwitchKeepsItemsSelectionAndCaches();
    void reportShowsSlotUnderItsColumn();
    void clickAndDoubleClickCarryTheItem_data();
    void clickAndDoubleClickCarryTheItem();
    void disabledListIgnoresClicks();
    void selectionByTheUserIsTold_data();
    void selectionByTheUserIsTold();
    void endUpdateRepaintsAtOnce();
    void changesInsideAnUpdateReachTheViewsOnce();
    void heldNewItemsReachTheViewsWhenShown();
    void fillPaintsEachAdditionOnceWhileInView_data();
    void fillPaintsEachAdditionOnceWhileInView();
    void endUpdatePaintsOnlyWhatChanged_data();
    void endUpdatePaintsOnlyWhatChanged();
    void paintsInsideAnUpdateWaitForItsEnd();
    void updatesLeaveWhatAFullPaintShows_data();
    void updatesLeaveWhatAFullPaintShows();
    void paintFailureIsReportedAfterThePaint_data();
    void paintFailureIsReportedAfterThePaint();
    void clearReleasesItemsAndCaches();
    void badIndexFails_data();
    void badIndexFails();
    void toolTipsShowCaptionsAsWritten_data();
    void toolTipsShowCaptionsAsWritten();

private:
    // Belongs to the test object, so the picture written by toolTipsShowCaptionsAsWritten_data
    // still exists while that test's rows run.
    QTemporaryDir m_dir;
};

void TestListView::drawHandlerOnlyInThumbnailStyles_data()
{
    QTest::addColumn<ListStyle>("style");
    QTest::addColumn<bool>("draws");
    // The expected draws flag comes from showsThumbnails, so these rows agree with the library's
    // own split of the styles.
    for (ListStyle style : kAllStyles)
        QTest::newRow(styleName(style)) << style << platform::ui::listview::showsThumbnails(style);
}

void TestListView::drawHandlerOnlyInThumbnailStyles()
{
    QFETCH(ListStyle, style);
    QFETCH(bool, draws);
    // 300 items are far more than 115x130 cells can show in 500x400, so item 299 is certainly off
    // screen.
    Fixture f(300);
    f.lv.setView(style);
    const QImage shot = f.paint();
    if (!draws) {
        QVERIFY(f.drawn.empty());
        return;
    }
    // Only the items on screen are drawn, each once, in a 100 x 90 picture inside its cell.
    QVERIFY(!f.drawn.empty());
    // A loose bound, above what fits on screen but far below 300, so drawing every item would fail
    // here.
    QVERIFY(f.drawn.size() < 60);
    // A set of the same size as the vector means no item was drawn twice in one paint.
    QCOMPARE(std::set<int>(f.drawn.begin(), f.drawn.end()).size(), f.drawn.size());
    for (std::size_t n = 0; n < f.drawn.size(); ++n) {
        const int item = f.drawn[n];
        // Each picture is 100x90 inside its 115x130 cell and matches pictureRect, in every
        // thumbnail style.
        QCOMPARE(f.rects[n].size(), QSize(100, 90));
        QCOMPARE(f.lv.pictureRect(item), f.rects[n]);
        QVERIFY(f.lv.itemRect(item).contains(f.rects[n]));
        QVERIFY(f.lv.activeView()->viewport()->rect().intersects(f.lv.itemRect(item)));
    }
    // In an unscrolled view item 0 is visible and item 299 is not.
    QVERIFY(std::find(f.drawn.begin(), f.drawn.end(), 0) != f.drawn.end());
    QVERIFY(std::find(f.drawn.begin(), f.drawn.end(), 299) == f.drawn.end());
    // What the handler painted is what shows.
    QCOMPARE(shot.pixelColor(f.rects[0].center() * shot.devicePixelRatio()), QColor(Qt::green));
}

void TestListView::styleSwitchKeepsItemsSelectionAndCaches_data()
{
    QTest::addColumn<ListStyle>("from");
    QTest::addColumn<ListStyle>("to");
    // Every ordered pair of different styles: 7 x 6 = 42 rows.
    for (ListStyle from : kAllStyles)
        for (ListStyle to : kAllStyles)
            if (from != to)
                QTest::addRow("%s to %s", styleName(from), styleName(to)) << from << to;
}

void TestListView::styleSwitchKeepsItemsSelectionAndCaches()
{
    QFETCH(ListStyle, from);
    QFETCH(ListStyle, to);
    Fixture f(20);
    f.lv.setView(from);
    // Each piece of per-item state goes on a different item (3, 4, 5, 7), so each can be checked
    // on its own after the switch.
    f.lv.setCache(3, QByteArray("block-3"));
    f.lv.setRowTie(4, 77);
    f.lv.setBold(5, true);
    f.lv.setBorderColor(5, Qt::yellow);
    f.lv.setSelected(7);
    // Painting in the old style first makes the switch start from a view that has already been
    // drawn.
    f.paint();

    f.lv.setView(to);
    f.paint();
    QCOMPARE(f.lv.view(), to);
    // The items are measured again for the new style.
    const QMap<ListStyle, int> cellWidth{{ListStyle::Thumbnail, 115}, {ListStyle::FilmStrip, 115},
                                         {ListStyle::Icon, 75},       {ListStyle::SmallIcon, 160},
                                         {ListStyle::List, 160},      {ListStyle::Tile, 218}};
    // Report has no single cell width, so it is skipped; the others compare item 0's width with
    // the table, e.g. 218 after switching to Tile.
    if (to != ListStyle::Report)
        QCOMPARE(f.lv.itemRect(0).width(), cellWidth.value(to));
    QCOMPARE(f.lv.count(), 20);
    QCOMPARE(f.lv.slot(19, 14), QStringLiteral("r19c14"));
    QCOMPARE(f.lv.cache(3), std::optional<QByteArray>("block-3"));
    // Item 2 never had a cache, so it must still read as empty: the switch does not spread one
    // item's cache to another.
    QVERIFY(!f.lv.cache(2));
    QCOMPARE(f.lv.rowTie(4), std::optional<quint64>(77));
    QVERIFY(f.lv.isBold(5));
    QCOMPARE(f.lv.borderColor(5), QColor(Qt::yellow));
    QCOMPARE(f.lv.selectedCount(), 1);
    QCOMPARE(f.lv.firstSelected(), 7);
    // The new view's selection model must hold row 7 too, not only the list's own record of the
    // selection.
    QVERIFY(f.lv.activeView()->selectionModel()->isSelected(f.lv.activeView()->model()->index(7, 0)));
}

void TestListView::reportShowsSlotUnderItsColumn()
{
    Fixture f(5);
    f.lv.setView(ListStyle::Report);
    // In Report style the active view must be a QTreeView; qobject_cast gives null otherwise,
    // which the next check catches.
    auto *report = qobject_cast<QTreeView *>(f.lv.activeView());
    QVERIFY(report);
    QHeaderView *header = report->header();
    QVERIFY(!header->isHidden());
    QCOMPARE(header->count(), 15);
    // Passes -1, which setSelected accepts; for that reason badIndexFails uses 3 instead of -1
    // when it tests setSelected.
    f.lv.setSelected(-1);
    // 2000 pixels hold all fifteen sections, 40 + 41 + ... + 54 = 705 pixels in total, so indexAt
    // can reach every column.
    report->resize(2000, 400);
    for (int column = 0; column < 15; ++column) {
        QCOMPARE(report->model()->headerData(column, Qt::Horizontal).toString(), QStringLiteral("Col%1").arg(column));
        QCOMPARE(header->sectionSize(column), 40 + column);
        // The middle of the column's header section in viewport coordinates; for column 0, 40 wide
        // at position 0 in an unscrolled header, x = 20.
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        for (int row = 0; row < 5; ++row) {
            const int y = report->visualRect(report->model()->index(row, 0)).center().y();
            const QModelIndex hit = report->indexAt(QPoint(x, y));
            QCOMPARE(hit.row(), row);
            QCOMPARE(hit.column(), column);
            QCOMPARE(hit.data().toString(), QStringLiteral("r%1c%2").arg(row).arg(column));
        }
    }
}

void TestListView::clickAndDoubleClickCarryTheItem_data()
{
    QTest::addColumn<ListStyle>("style");
    for (ListStyle style : kAllStyles)
        QTest::newRow(styleName(style)) << style;
}

void TestListView::clickAndDoubleClickCarryTheItem()
{
    QFETCH(ListStyle, style);
    Fixture f(6);
    f.lv.setView(style);
    // Each recorded emission keeps its arguments, and argument 0 is the item index.
    QSignalSpy clicks(&f.lv, &ListView::itemClick);
    QSignalSpy doubles(&f.lv, &ListView::itemDblClick);
    QWidget *viewport = f.lv.activeView()->viewport();

    // Clicks at the centre of itemRect in every style, so itemRect has to match where the view
    // actually shows the item.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, f.lv.itemRect(2).center());
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(clicks.at(0).at(0).toInt(), 2);
    QCOMPARE(f.lv.firstSelected(), 2);

    QTest::mouseClick(viewport, Qt::LeftButton, {}, f.lv.itemRect(4).center());
    QCOMPARE(f.lv.firstSelected(), 4);
    QCOMPARE(f.lv.selectedCount(), 1);

    QTest::mouseDClick(viewport, Qt::LeftButton, {}, f.lv.itemRect(4).center());
    QCOMPARE(doubles.size(), 1);
    QCOMPARE(doubles.at(0).at(0).toInt(), 4);
}

using ListStep = std::function<void(ListView &)>;

void TestListView::selectionByTheUserIsTold_data()
{
    QTest::addColumn<ListStyle>("style");
    // Each row's step runs after a setup click on item 1 of 12; told is the expected sequence of
    // selectedByUser items and selected the expected firstSelected.
    QTest::addColumn<ListStep>("step");         // done after a click on item 1 of 12
    QTest::addColumn<QList<int>>("told");       // the items told by selectedByUser
    QTest::addColumn<int>("selected");

    // Builds a step that sends one key, with optional modifiers, to the active view.
    const auto key = [](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        return ListStep([key, modifiers](ListView &lv) { QTest::keyClick(lv.activeView(), key, modifiers); });
    };
    const auto point = [](ListView &lv, int item) { return lv.itemRect(item).center(); };
    const ListStep rightClick = [point](ListView &lv) {
        QTest::mouseClick(lv.activeView()->viewport(), Qt::RightButton, {}, point(lv, 3));
    };
    const ListStep drag = [point](ListView &lv) {
        QWidget *viewport = lv.activeView()->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, point(lv, 5));
        // A move with the left button held, sent between the press on item 5 and the release on
        // item 3, turns the sequence into a drag rather than a click.
        QMouseEvent move(QEvent::MouseMove, point(lv, 3), viewport->mapToGlobal(point(lv, 3)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, point(lv, 3));
    };
    const ListStep click = [point](ListView &lv) {
        QTest::mouseClick(lv.activeView()->viewport(), Qt::LeftButton, {}, point(lv, 3));
    };
    // A click followed by a double-click at the same point, the order a real double-click
    // produces.
    const ListStep doubleClick = [point](ListView &lv) {
        QTest::mouseClick(lv.activeView()->viewport(), Qt::LeftButton, {}, point(lv, 3));
        QTest::mouseDClick(lv.activeView()->viewport(), Qt::LeftButton, {}, point(lv, 3));
    };
    // Program calls only, none of which may reach selectedByUser; after clear and one add, item 0
    // is the only item, so selecting 0 is valid.
    const ListStep program = [](ListView &lv) {
        lv.setSelected(4);
        lv.add();
        lv.setSelected(7);
        lv.clear();
        lv.add();
        lv.setSelected(0);
    };

    QTest::newRow("thumbnails, Right") << ListStyle::Thumbnail << key(Qt::Key_Right) << QList<int>{2} << 2;
    QTest::newRow("thumbnails, End") << ListStyle::Thumbnail << key(Qt::Key_End) << QList<int>{11} << 11;
    // Every caption starts with "r" (item n's first slot is "r<n>c0"), so typing R moves from item
    // 1 to the next match, item 2.
    QTest::newRow("thumbnails, a caption's start") << ListStyle::Thumbnail << key(Qt::Key_R) << QList<int>{2} << 2;
    QTest::newRow("report, Down") << ListStyle::Report << key(Qt::Key_Down) << QList<int>{2} << 2;
    QTest::newRow("report, Home") << ListStyle::Report << key(Qt::Key_Home) << QList<int>{0} << 0;
    // All 12 report rows fit in one page, so PageDown reaches the last one, 11.
    QTest::newRow("report, PageDown") << ListStyle::Report << key(Qt::Key_PageDown) << QList<int>{11} << 11;
    QTest::newRow("list, Down") << ListStyle::List << key(Qt::Key_Down) << QList<int>{2} << 2;
    // Left moves nothing in a report, so nothing is told and item 1 stays selected.
    QTest::newRow("report, a key that moves nothing") << ListStyle::Report << key(Qt::Key_Left) << QList<int>{} << 1;
    QTest::newRow("report, Shift") << ListStyle::Report << key(Qt::Key_Shift) << QList<int>{} << 1;
    QTest::newRow("right button") << ListStyle::Thumbnail << rightClick << QList<int>{3} << 3;
    QTest::newRow("drag") << ListStyle::Report << drag << QList<int>{3} << 3;
    // A left click is reported through itemClick instead, so told stays empty while the selection
    // moves to 3.
    QTest::newRow("click: told as a click") << ListStyle::Thumbnail << click << QList<int>{} << 3;
    QTest::newRow("double-click") << ListStyle::Report << doubleClick << QList<int>{} << 3;
    QTest::newRow("the program's changes") << ListStyle::Thumbnail << program << QList<int>{} << 0;
}

// What the user selects other than by a click is told, once, with the item; what the program selects, adds or
// clears is not.
void TestListView::selectionByTheUserIsTold()
{
    QFETCH(ListStyle, style);
    QFETCH(ListStep, step);
    QFETCH(QList<int>, told);
    QFETCH(int, selected);
    Fixture f(12);
    f.lv.setView(style);
    // The setup click on item 1 happens before the spy exists, so it is never counted.
    QTest::mouseClick(f.lv.activeView()->viewport(), Qt::LeftButton, {}, f.lv.itemRect(1).center());
    QCOMPARE(f.lv.firstSelected(), 1);
    QSignalSpy tells(&f.lv, &ListView::selectedByUser);

    step(f.lv);

    QList<int> items;
    // Emissions keep their order and duplicates stay, so an item told twice would fail the
    // comparison.
    for (const QList<QVariant> &tell : tells)
        items.append(tell.at(0).toInt());
    QCOMPARE(items, told);
    QCOMPARE(f.lv.firstSelected(), selected);
}

void TestListView::disabledListIgnoresClicks()
{
    Fixture f(3);
    QSignalSpy clicks(&f.lv, &ListView::itemClick);
    // While disabled, a click neither emits itemClick nor selects anything; after re-enabling, the
    // same click emits again.
    f.lv.setEnabled(false);
    QTest::mouseClick(f.lv.activeView()->viewport(), Qt::LeftButton, {}, f.lv.itemRect(1).center());
    QCOMPARE(clicks.size(), 0);
    QCOMPARE(f.lv.selectedCount(), 0);
    f.lv.setEnabled(true);
    QTest::mouseClick(f.lv.activeView()->viewport(), Qt::LeftButton, {}, f.lv.itemRect(1).center());
    QCOMPARE(clicks.size(), 1);
}

void TestListView::endUpdateRepaintsAtOnce()
{
    // The list starts empty, so the only item that can be drawn after the updates is the new one.
    Fixture f(0);
    f.paint();
    f.drawn.clear();
    f.lv.beginUpdate();
    f.lv.beginUpdate();
    const int item = f.lv.add();
    f.lv.setSlot(item, 0, QStringLiteral("new"));
    f.lv.endUpdate();
    // Only one of the two nested updates has ended, so the list is still updating and nothing has
    // been drawn.
    QVERIFY(f.lv.isUpdating());
    QVERIFY(f.drawn.empty());
    f.lv.endUpdate();
    // The outermost end paints the new item before returning, with no event processed.
    QVERIFY(!f.lv.isUpdating());
    QCOMPARE(f.drawn, std::vector<int>{item});
}

// Inside an update the views hear of what changed once, at the end of the outermost update and before its paint,
// with every changed item and column in it; outside one, each change at once.
void TestListView::changesInsideAnUpdateReachTheViewsOnce()
{
    Fixture f(2);
    f.paint();
    // dataChanged carries the top-left and bottom-right indexes as arguments 0 and 1, read below.
    QSignalSpy changes(f.lv.activeView()->model(), &QAbstractItemModel::dataChanged);
    f.lv.beginUpdate();
    // Three inner updates inside the outer one each add an item (2, 3 and 4) and fill all 15 of
    // its slots.
    for (int n = 0; n < 3; ++n) {
        f.lv.beginUpdate();
        const int item = f.lv.add();
        for (int slot = 0; slot < 15; ++slot)
            f.lv.setSlot(item, slot, QStringLiteral("%1/%2").arg(item).arg(slot));
        f.lv.endUpdate();
    }
    // Item 1 changes column 3, so the one batched range has to run from row 1 to row 4 and across
    // all 15 columns: (1,0) to (4,14).
    f.lv.setSlot(1, 3, QStringLiteral("again"));
    QCOMPARE(changes.count(), 0);
    f.drawn.clear();
    f.lv.endUpdate();
    // A single dataChanged covers all four changed rows, emitted by the outer endUpdate.
    QCOMPARE(changes.count(), 1);
    const QModelIndex topLeft = changes[0][0].toModelIndex();
    const QModelIndex bottomRight = changes[0][1].toModelIndex();
    QCOMPARE(QPair(topLeft.row(), topLeft.column()), QPair(1, 0));
    QCOMPARE(QPair(bottomRight.row(), bottomRight.column()), QPair(4, 14));
    // The new items and the changed one are painted by the end of the update.
    const std::set<int> drawn(f.drawn.begin(), f.drawn.end());
    for (const int item : {1, 2, 3, 4})
        QVERIFY2(drawn.count(item) == 1, qPrintable(QString::number(item)));
    QCOMPARE(f.lv.slot(4, 14), QStringLiteral("4/14"));

    // Outside any update, each setSlot signals on its own: two more emissions make three.
    f.lv.setSlot(0, 2, QStringLiteral("now"));
    f.lv.setSlot(0, 5, QStringLiteral("now"));
    QCOMPARE(changes.count(), 3);
}

// Held new items are in the list at once, but reach the views, in one insertion and as they are then, and are
// painted, only when shown: at showNewItems(), at every release, or when where one sits is asked for.
void TestListView::heldNewItemsReachTheViewsWhenShown()
{
    Fixture f(2);
    f.paint();
    const QAbstractItemModel *model = f.lv.activeView()->model();
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changes(model, &QAbstractItemModel::dataChanged);
    // Holds nest, so two releases are needed before additions reach the views at once again.
    f.lv.holdNewItems();
    f.lv.holdNewItems();
    for (int n = 0; n < 3; ++n)
        f.addInUpdate(QStringLiteral("r"));
    // Item 3 is changed while it is still held; the views must receive it as it is when shown,
    // with no dataChanged before that.
    f.lv.setSlot(3, 0, QStringLiteral("changed before it was shown"));
    QCOMPARE(f.lv.count(), 5);
    QCOMPARE(f.lv.slot(4, 1), QStringLiteral("r4c1"));
    // count() already says 5, but the model the views use still has only the two original rows.
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(changes.count(), 0);
    f.drawn.clear();

    f.lv.showNewItems();
    QCOMPARE(model->rowCount(), 5);
    QCOMPARE(inserted.count(), 1);
    // rowsInserted arguments 1 and 2 are the first and last rows: rows 2 to 4 arrive in one
    // insertion.
    QCOMPARE(inserted[0][1].toInt(), 2);
    QCOMPARE(inserted[0][2].toInt(), 4);
    QCOMPARE(model->index(3, 0).data().toString(), QStringLiteral("changed before it was shown"));
    const std::set<int> drawn(f.drawn.begin(), f.drawn.end());
    for (const int item : {2, 3, 4})
        QVERIFY2(drawn.count(item) == 1, qPrintable(QString::number(item)));

    // Asking itemRect for a held item makes it reach the view, so the model grows to 6 and the
    // rect is valid.
    const int asked = f.lv.add();
    QVERIFY(f.lv.itemRect(asked).isValid());
    QCOMPARE(model->rowCount(), 6);
    f.lv.add();
    // The first release shows the pending item (7 rows) but one hold stays, so the next add waits
    // until the second release makes 8.
    f.lv.releaseNewItems(); // one hold is left
    QCOMPARE(model->rowCount(), 7);
    f.lv.add();
    QCOMPARE(model->rowCount(), 7);
    f.lv.releaseNewItems();
    QCOMPARE(model->rowCount(), 8);
    // The screen equals a fresh render, so each time held items were shown its paint left the
    // window complete.
    QCOMPARE(f.shown(), f.fresh()); // each showing painted what it showed
    f.lv.add(); // no hold: at once
    QCOMPARE(model->rowCount(), 9);
}

void TestListView::fillPaintsEachAdditionOnceWhileInView_data()
{
    QTest::addColumn<ListStyle>("style");
    QTest::newRow("Thumbnail") << ListStyle::Thumbnail;
    QTest::newRow("Film Strip") << ListStyle::FilmStrip;
}

void TestListView::fillPaintsEachAdditionOnceWhileInView()
{
    // A fill adds one item per update: each one is drawn as it comes while it lands in view, and the items
    // already shown are drawn again only when the view itself changes (once, when its scroll bar comes).
    QFETCH(ListStyle, style);
    // Starts empty and adds 60 items, each in its own update; only some of them fit in the 500x400
    // view.
    Fixture f(0);
    f.lv.setView(style);
    f.paint();
    f.drawn.clear();
    for (int n = 0; n < 60; ++n)
        f.addInUpdate(QStringLiteral("r"));
    const std::vector<int> inView = itemsInView(f.lv);
    QVERIFY(inView.size() > 3);
    QVERIFY(inView.size() < 60);
    // Every item in view was drawn, and no item outside the view was.
    QCOMPARE(std::set<int>(f.drawn.begin(), f.drawn.end()), std::set<int>(inView.begin(), inView.end()));
    // Each visible item drawn once as it comes, plus at most one redraw of the shown items when
    // the scroll bar appears, stays under twice the visible count; with 12 visible, at most 23
    // draws are allowed.
    QVERIFY2(f.drawn.size() < 2 * inView.size(), qPrintable(QString::number(f.drawn.size())));
}

void TestListView::endUpdatePaintsOnlyWhatChanged_data()
{
    QTest::addColumn<ListStyle>("style");
    QTest::addColumn<QString>("change");   // "add", "slot", "mark", "nothing" or "add out of view"
    for (ListStyle style : kAllStyles) {
        // Seven styles times five kinds of change gives 35 rows.
        for (const char *change : {"add", "slot", "mark", "nothing", "add out of view"})
            QTest::addRow("%s, %s", styleName(style), change) << style << QString::fromLatin1(change);
    }
}

void TestListView::endUpdatePaintsOnlyWhatChanged()
{
    QFETCH(ListStyle, style);
    QFETCH(QString, change);
    const bool outOfView = change == u"add out of view";
    // With 300 items the new last item lands outside the viewport; with 3, every item fits.
    Fixture f(outOfView ? 300 : 3);
    f.lv.setView(style);
    f.paint();
    // Lets the paints from showing and from the style switch happen first, so the recorder sees
    // only what the update causes.
    QCoreApplication::processEvents();
    QWidget *viewport = f.lv.activeView()->viewport();
    const PaintRecorder paints(viewport);
    f.drawn.clear();

    f.lv.beginUpdate();
    // Stays -1 for "nothing", which leads to the branch that expects no paint.
    int changed = -1;
    if (change.startsWith(u"add")) {
        changed = f.lv.add();
        f.lv.setSlot(changed, 0, QStringLiteral("new"));
    } else if (change == u"slot") {
        changed = 1;
        f.lv.setSlot(changed, 0, QStringLiteral("changed"));
    } else if (change == u"mark") {
        changed = 1;
        f.lv.setBold(changed, true);
        f.lv.setBorderColor(changed, Qt::yellow);
    }
    f.lv.endUpdate();

    // Nothing changed, or the change lies outside the viewport: there must be no paint event at
    // all and no draw.
    if (changed < 0 || outOfView) {
        QVERIFY(paints.regions.isEmpty());
        QVERIFY(f.drawn.empty());
        return;
    }
    // One paint, at once, of the changed item and nothing of the others.
    QCOMPARE(paints.regions.size(), 1);
    const QRegion painted = paints.regions.first();
    // The one painted region must touch the changed item and none of the others.
    QVERIFY(painted.intersects(f.lv.itemRect(changed)));
    for (int other = 0; other < f.lv.count(); ++other) {
        if (other != changed)
            QVERIFY2(!painted.intersects(f.lv.itemRect(other)), qPrintable(QString::number(other)));
    }
    // Only thumbnail styles call the draw handler, as drawHandlerOnlyInThumbnailStyles shows.
    if (platform::ui::listview::showsThumbnails(style))
        QCOMPARE(f.drawn, std::vector<int>{changed});
    else
        QVERIFY(f.drawn.empty());
}

void TestListView::paintsInsideAnUpdateWaitForItsEnd()
{
    Fixture f(3);
    f.paint();
    QCoreApplication::processEvents();
    f.drawn.clear();
    f.lv.beginUpdate();
    // A repaint requested inside an update is held back even while the event loop runs.
    f.lv.activeView()->viewport()->update();
    QCoreApplication::processEvents();
    QVERIFY(f.drawn.empty());
    f.lv.endUpdate();
    // What the held paint would have drawn is drawn when the update ends.
    QCOMPARE(f.drawn, (std::vector<int>{0, 1, 2}));
    // After the held paint, the screen equals a fresh render, so nothing was left out.
    QCOMPARE(f.shown(), f.fresh());
}

void TestListView::updatesLeaveWhatAFullPaintShows_data()
{
    QTest::addColumn<ListStyle>("style");
    QTest::addColumn<int>("before");        // items listed before the updates
    QTest::addColumn<bool>("scrolledDown"); // the list shows its end when the updates start
    for (ListStyle style : kAllStyles) {
        QTest::addRow("%s, from empty", styleName(style)) << style << 0 << false;
        QTest::addRow("%s, long list", styleName(style)) << style << 150 << false;
        QTest::addRow("%s, long list at its end", styleName(style)) << style << 150 << true;
    }
}

void TestListView::updatesLeaveWhatAFullPaintShows()
{
    // What the updates paint, and only that, must leave on screen what a paint of the whole list shows,
    // scroll bars included, without the event loop painting anything in between.
    QFETCH(ListStyle, style);
    QFETCH(int, before);
    QFETCH(bool, scrolledDown);
    Fixture f(before);
    f.lv.setView(style);
    // Scrolls to the last item, so the updates begin with the list showing its end.
    if (scrolledDown)
        f.lv.scrollTo(before - 1);
    // Lets the first paints happen, so the first comparison starts from a settled screen.
    QCoreApplication::processEvents();
    QCOMPARE(f.shown(), f.fresh());

    for (int n = 0; n < 40; ++n) {
        f.addInUpdate(QStringLiteral("a"));
        // The screen is checked at n = 0, 8, 16, 24 and 32 without running the event loop, so only
        // the updates' own paints can have produced what it shows.
        if (n % 8 == 0)
            QCOMPARE(f.shown(), f.fresh());
    }
    const int last = f.lv.count() - 1;
    // Both ends of the list; on a long list one end is in view and the other is not. In the "from
    // empty" rows, last is 39.
    for (int item : {0, 1, last - 1, last}) {
        f.lv.beginUpdate();
        f.lv.setSlot(item, 0, QStringLiteral("changed %1").arg(item));
        f.lv.setSlot(item, 2, QStringLiteral("second column %1").arg(item));
        // Items with even indexes also get a border colour, so some updates change marking as well
        // as text.
        if (item % 2 == 0)
            f.lv.setBorderColor(item, Qt::yellow);
        f.lv.endUpdate();
    }
    QCOMPARE(f.shown(), f.fresh());
}

void TestListView::paintFailureIsReportedAfterThePaint_data()
{
    QTest::addColumn<int>("thrown");
    QTest::addColumn<QString>("message");
    // The enum is passed as an int and rebuilt with Fixture::Thrown(thrown). A thrown value that
    // is neither a Failure nor a std::exception is expected to be reported as "Unknown error".
    QTest::newRow("failure") << int(Fixture::Thrown::Failure) << QStringLiteral("cannot draw 2");
    QTest::newRow("std::exception") << int(Fixture::Thrown::StdException) << QStringLiteral("bad picture 2");
    QTest::newRow("anything else") << int(Fixture::Thrown::Other) << QStringLiteral("Unknown error");
}

void TestListView::paintFailureIsReportedAfterThePaint()
{
    QFETCH(int, thrown);
    QFETCH(QString, message);
    Fixture f(30);
    // Items 2 onwards throw, yet one report naming item 2 is expected for the whole paint.
    f.throwFrom = 2;
    f.thrown = Fixture::Thrown(thrown);
    QSignalSpy failures(&f.lv, &ListView::thumbnailDrawFailed);
    f.paint();
    QVERIFY(f.drawn.size() > 3);   // one failing item does not stop the others
    // Nothing is reported during the paint itself.
    QCOMPARE(failures.size(), 0);
    // Not from the message processing of a blocking transfer's wait, which runs no timers: its handler shows a
    // message, and a wait runs no handler of the program.
    QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers | QEventLoop::ExcludeSocketNotifiers);
    // Two passes that exclude timers and socket notifiers still deliver no report.
    QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers | QEventLoop::ExcludeSocketNotifiers);
    QCOMPARE(failures.size(), 0);
    // An ordinary pass delivers exactly one report, with the expected message.
    QCoreApplication::processEvents();
    QCOMPARE(failures.size(), 1);
    QCOMPARE(failures.at(0).at(0).toString(), message);
    // A later paint that fails again is reported again.
    f.paint();
    QCoreApplication::processEvents();
    // A later failing paint is not merged with the first one.
    QCOMPARE(failures.size(), 2);
}

void TestListView::clearReleasesItemsAndCaches()
{
    Fixture f(4);
    // State on item 0 that must not carry over to the new item 0 after clear.
    f.lv.setCache(0, QByteArray("old"));
    f.lv.setRowTie(0, 5);
    f.lv.setBold(0, true);
    f.lv.setSelected(0);
    f.lv.clear();
    QCOMPARE(f.lv.count(), 0);
    QCOMPARE(f.lv.selectedCount(), 0);
    // clear removes the items but keeps the columns.
    QCOMPARE(f.lv.columns().size(), 15);
    const int item = f.lv.add();
    // Indexes restart at 0 after clear.
    QCOMPARE(item, 0);
    QVERIFY(!f.lv.cache(item));
    QVERIFY(!f.lv.rowTie(item));
    QVERIFY(!f.lv.isBold(item));
    // A new item has image index -1 and empty slots, unlike Fixture's items, which set index 0.
    QCOMPARE(f.lv.imageIndex(item), -1);
    QCOMPARE(f.lv.slot(item, 3), QString());
}

void TestListView::badIndexFails_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("past the end") << 3;
    QTest::newRow("negative") << -1;
}

void TestListView::badIndexFails()
{
    QFETCH(int, index);
    Fixture f(3);
    try {
        // For this three-item list, 3 is one past the last index; the message puts the index in
        // parentheses, e.g. "(-1)".
        f.lv.slot(index, 0);
        QFAIL("no failure");
    } catch (const platform::core::Failure &failure) {
        QCOMPARE(failure.message(), QStringLiteral("List index out of bounds (%1)").arg(index));
    }
    QVERIFY_THROWS_EXCEPTION(platform::core::Failure, f.lv.setCache(index, QByteArray("x")));
    // setSelected accepts -1, so its check uses 3 for the negative row.
    QVERIFY_THROWS_EXCEPTION(platform::core::Failure, f.lv.setSelected(index == -1 ? 3 : index));
}

void TestListView::toolTipsShowCaptionsAsWritten_data()
{
    // The picture is written into m_dir, which outlives this data function.
    QVERIFY(m_dir.isValid());
    const QString picture = m_dir.filePath(QStringLiteral("picture.png"));
    QVERIFY(testsupport::writeOutsidePicture(picture));
    QTest::addColumn<QString>("text");
    // Each name and text pair from outsideTexts becomes one row, named by name.
    for (const auto &[name, text] : testsupport::outsideTexts(picture))
        QTest::newRow(name) << text;
}

// Captions come from the service; the tooltip the list hands to Qt shows them as written, in every style.
void TestListView::toolTipsShowCaptionsAsWritten()
{
    QFETCH(QString, text);
    Fixture f(1);
    f.lv.setSlot(0, 0, text);
    f.lv.setSlot(0, 3, text);
    for (ListStyle style : kAllStyles) {
        f.lv.setView(style);
        QAbstractItemView *view = f.lv.activeView();
        // Report shows both columns 0 and 3, which both hold the text; the other styles show
        // column 0 only.
        for (int column : style == ListStyle::Report ? QList<int>{0, 3} : QList<int>{0}) {
            const QModelIndex index = view->model()->index(0, column);
            QCOMPARE(index.data(Qt::DisplayRole).toString(), text);
            const QString tip = index.data(Qt::ToolTipRole).toString();
            // Checked before Qt shows the tip: a tip that Qt took for markup might never finish showing.
            QVERIFY2(testsupport::toolTipShownText(tip) == text, styleName(style));
            const QPoint at = view->visualRect(index).center();
            QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
            // A ToolTip help event sent to the viewport makes the item view show its tip at once,
            // so QToolTip::text then returns what was shown.
            QCoreApplication::sendEvent(view->viewport(), &help);
            QVERIFY2(QToolTip::text() == tip, styleName(style));
        }
    }
    // Hides the last tip so that it does not stay up into the next row.
    QToolTip::hideText();
}

// Creates the QApplication that the widgets need and runs every test slot; the moc include
// supplies the Q_OBJECT code for a class defined in this .cpp.
QTEST_MAIN(TestListView)
#include "tst_platform_listview.moc"
