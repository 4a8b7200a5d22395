/*
 * Tests GridView, which shows a TableModel through a LineModel that spreads each record over two
 * lines: the author and date on the first, and the text spanning the band on the second. A Grid
 * fixture builds a fresh table, model and view per test. Records go in through postComment, so
 * they pass the same conversion as the comments request. The checks cover what a view depends on:
 * cells, spans, widths, row heights, shading, signals, focus, selection and refused editing.
 * Locale formats come from init and are removed by cleanup, and main sets the shifted zone before
 * QApplication exists.
 */
#include "platform/text/localeformats.h"
#include "platform/ui/grid/griddelegate.h"
#include "platform/ui/grid/gridview.h"
#include "platform/ui/grid/tablemodel.h"
#include "tests/platform_grid/commenttable.h"
#include "tests/platform_grid/shiftedzone.h"
#include "tests/support/failuretext.h"
#include "tests/support/outsidetext.h"

#include <QApplication>
#include <QBrush>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using gridtest::commentTable;
using gridtest::postComment;
using platform::ui::grid::GridColumn;
using platform::ui::grid::GridDelegate;
using platform::ui::grid::GridView;
using platform::ui::grid::LineModel;
using platform::ui::grid::MemTable;
using platform::ui::grid::TableModel;
using testsupport::failureOf;

namespace {

// The background of every other record, starting with record 0: with three records, rows 0, 1, 4
// and 5 get it.
const QColor kShade(234, 242, 251);

// The comments grid: the author and the date on a record's first line, the text on its second.
struct Grid
{
    // Binds the model with a band 348 wide. Each column names a field, the line of the record it
    // sits on, and a width. Width 0 takes what the band leaves on that line: the rest beside the
    // author for the date, and the whole band for the text.
    Grid()
    {
        view.bind(&model, 348,
                  {{QStringLiteral("Author"), 0, 161},
                   {QStringLiteral("AddDate"), 0, 0},
                   {QStringLiteral("Text"), 1, 0}});
        view.setEvenRecordColor(kShade);
        view.resize(379, 292);
    }

    // The time is passed as decimal text, so it goes through strToInt as a request's time would.
    void post(const QString &author, const QString &text, int time)
    {
        postComment(*table, author, text, QString::number(time));
    }

    // Reads the LineModel's display text; a record's first line is row 2*record and its text line
    // is the row after.
    QString cell(int row, int column) const
    {
        const LineModel &lines = *view.lines();
        return lines.data(lines.index(row, column)).toString();
    }

    // A row without a BackgroundRole gives an invalid QColor, so unshaded rows compare equal to
    // QColor().
    QColor shade(int row) const
    {
        const QVariant brush = view.lines()->data(view.lines()->index(row, 0), Qt::BackgroundRole);
        return brush.isValid() ? brush.value<QBrush>().color() : QColor();
    }

    // Row heights depend on the layout, so the view is shown, waited for until exposed, laid out
    // and given its events before heights are read.
    void showAndLayOut()
    {
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.doItemsLayout();
        QCoreApplication::processEvents();
    }

    // Declared before model and view because model is built from table.get(), and members are
    // built in declaration order.
    std::unique_ptr<MemTable> table = commentTable();
    TableModel model{table.get()};
    GridView view;
};

// Reaches the delegate's option for a cell, as the view asks for it when it paints.
struct DelegateProbe : GridDelegate
{
    using GridDelegate::GridDelegate;
    using GridDelegate::initStyleOption;
};

} // namespace

class GridViewTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void laysEachRecordOnTwoLines();
    void everyPostReachesTheView();
    void shadesTheEvenRecords();
    void closeEmptiesTheView();
    void showsOutsideTextAsWritten_data();
    void showsOutsideTextAsWritten();
    void wrapsTheTextOverTheWholeBand();
    void keepsTheFocusFrameWhenUnfocused();
    void selectsSeveralCellsAndEditsNone();
    void bindRefusesAnUnknownField();

private:
    std::unique_ptr<platform::text::ScopedLocaleFormats> m_formats;
    // Holds the picture written by the outside-text data function; it lives as long as the test
    // object, so the file stays while the rows run.
    QTemporaryDir m_dir;
};

void GridViewTest::init()
{
    m_formats = std::make_unique<platform::text::ScopedLocaleFormats>(platform::text::LocaleFormats{
        QLocale::c(), QStringLiteral("yyyy-MM-dd"), QStringLiteral("HH:mm:ss"), QStringLiteral(":")});
}

void GridViewTest::cleanup()
{
    m_formats.reset();
}

void GridViewTest::laysEachRecordOnTwoLines()
{
    Grid grid;
    grid.post(QStringLiteral("late"), QStringLiteral("second"), 1150000000);
    // Posted second but dated earlier, so it takes the first two lines.
    grid.post(QStringLiteral("early"), QStringLiteral("first"), 0);

    const LineModel &lines = *grid.view.lines();
    QCOMPARE(lines.linesPerRecord(), 2);
    QCOMPARE(lines.rowCount(), 4);
    QCOMPARE(lines.columnCount(), 2);
    // Oldest first; the date as recorded, whatever the zone this runs in.
    const QStringList expected[] = {
        {QStringLiteral("early"), QStringLiteral("1970-01-01 00:00:00")},
        {QStringLiteral("first"), QString()},
        {QStringLiteral("late"), QStringLiteral("2006-06-11 04:26:40")},
        {QStringLiteral("second"), QString()},
    };
    for (int row = 0; row < 4; ++row) {
        QCOMPARE(grid.cell(row, 0), expected[row][0]);
        QCOMPARE(grid.cell(row, 1), expected[row][1]);
    }
    // The author takes 161 of the band's 348, the date the rest; the text spans the band.
    QCOMPARE(grid.view.columnWidth(0), 161);
    // The date gets 348 - 161 = 187, whatever is left of the band.
    QCOMPARE(grid.view.columnWidth(1), 348 - 161);
    for (int record = 0; record < 2; ++record) {
        QCOMPARE(grid.view.columnSpan(2 * record, 0), 1);
        QCOMPARE(grid.view.columnSpan(2 * record, 1), 1);
        // Only the text line spans both columns; the first line keeps one column per field.
        QCOMPARE(grid.view.columnSpan(2 * record + 1, 0), 2);
    }
    QVERIFY(grid.view.horizontalHeader()->isHidden());
    QVERIFY(grid.view.verticalHeader()->isHidden());
}

void GridViewTest::everyPostReachesTheView()
{
    Grid grid;
    QSignalSpy inserted(grid.view.lines(), &QAbstractItemModel::rowsInserted);
    QList<QPair<int, int>> reported;
    QList<QString> seenAtInsert;
    connect(grid.view.lines(), &QAbstractItemModel::rowsInserted, this, [&](const QModelIndex &, int first, int last) {
        reported << qMakePair(first, last);
        seenAtInsert << grid.cell(first, 0);
    });

    // The times trace as follows: t10 at rows 0-1, t30 after it at 2-3, t20 between at 2-3, and t5
    // first at 0-1. The second t30 ties with the first and goes after it, at 8-9.
    const int times[] = {10, 30, 20, 5, 30};
    for (const int time : times)
        grid.post(QStringLiteral("t%1").arg(time), QStringLiteral("text of %1").arg(time), time);

    const QList<QPair<int, int>> expected{{0, 1}, {2, 3}, {2, 3}, {0, 1}, {8, 9}};
    QCOMPARE(reported, expected);
    // Each new author is readable at the first reported row while the signal is still running.
    QCOMPARE(seenAtInsert, (QList<QString>{"t10", "t30", "t20", "t5", "t30"}));
    // Every record's text line spans the band, the ones moved down by an insertion included.
    for (int record = 0; record < 5; ++record) {
        QCOMPARE(grid.view.columnSpan(2 * record, 0), 1);
        QCOMPARE(grid.view.columnSpan(2 * record + 1, 0), 2);
        QCOMPARE(grid.cell(2 * record + 1, 0).left(8), QStringLiteral("text of "));
    }
}

void GridViewTest::shadesTheEvenRecords()
{
    Grid grid;
    for (const int time : {1, 2, 3})
        grid.post(QString::number(time), QStringLiteral("t"), time);

    const QList<QColor> threeRecords{kShade, kShade, QColor(), QColor(), kShade, kShade};
    for (int row = 0; row < 6; ++row)
        QCOMPARE(grid.shade(row), threeRecords[row]);

    // A record placed first moves every other one by a place: the view hears that their shading changed.
    QSignalSpy changed(grid.view.lines(), &QAbstractItemModel::dataChanged);
    // Records 1, 2 and 3 move from places 0, 1, 2 to 1, 2, 3, so each one's shading flips. One
    // dataChanged covers rows 2 to 7 up to the last column.
    grid.post(QStringLiteral("0"), QStringLiteral("t"), 0);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed[0][0].value<QModelIndex>().row(), 2);
    QCOMPARE(changed[0][1].value<QModelIndex>().row(), 7);
    QCOMPARE(changed[0][1].value<QModelIndex>().column(), 1);
    QVERIFY(changed[0][2].value<QList<int>>().contains(Qt::BackgroundRole));
    const QList<QColor> fourRecords{kShade, kShade, QColor(), QColor(), kShade, kShade, QColor(), QColor()};
    for (int row = 0; row < 8; ++row)
        QCOMPARE(grid.shade(row), fourRecords[row]);
    QCOMPARE(grid.cell(2, 0), QStringLiteral("1"));
}

void GridViewTest::closeEmptiesTheView()
{
    Grid grid;
    grid.post(QStringLiteral("a"), QStringLiteral("t"), 1);
    grid.post(QStringLiteral("b"), QStringLiteral("t"), 2);
    grid.showAndLayOut();

    grid.table->close();
    grid.table->open();
    QCOMPARE(grid.view.lines()->rowCount(), 0);
    // Closing the table drops the spans of the old text lines as well as the rows.
    QCOMPARE(grid.view.columnSpan(1, 0), 1);

    // The next request starts from nothing and lays out as the first did.
    grid.post(QStringLiteral("c"), QStringLiteral("t"), 3);
    QCOMPARE(grid.view.lines()->rowCount(), 2);
    QCOMPARE(grid.cell(0, 0), QStringLiteral("c"));
    // The new record's text line spans again, and row 3, an old record's text line, keeps no span.
    QCOMPARE(grid.view.columnSpan(1, 0), 2);
    QCOMPARE(grid.view.columnSpan(3, 0), 1);
}

void GridViewTest::showsOutsideTextAsWritten_data()
{
    QTest::addColumn<QString>("text");
    const QString picture = m_dir.filePath(QStringLiteral("outside.png"));
    // The picture must exist before the rows are made, because the texts refer to its path.
    QVERIFY(testsupport::writeOutsidePicture(picture));
    for (const auto &[name, text] : testsupport::outsideTexts(picture))
        QTest::newRow(name) << text;
}

void GridViewTest::showsOutsideTextAsWritten()
{
    QFETCH(QString, text);
    Grid grid;
    grid.post(text, text, 0);
    grid.showAndLayOut();

    QCOMPARE(grid.cell(0, 0), text.left(50));   // the author's field keeps 50 characters
    QCOMPARE(grid.cell(1, 0), text);
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column)
            QCOMPARE(grid.view.lines()->data(grid.view.lines()->index(row, column), Qt::ToolTipRole), QVariant());
    }
    // A picture drawn from the markup would stand far taller than the text's two lines.
    QTRY_VERIFY(grid.view.rowHeight(0) > 0);
    for (int row = 0; row < 2; ++row) {
        QVERIFY2(grid.view.rowHeight(row) < testsupport::OutsidePictureSide / 2,
                 qPrintable(QString::number(grid.view.rowHeight(row))));
    }
    QVERIFY(!grid.view.grab().isNull());
}

void GridViewTest::wrapsTheTextOverTheWholeBand()
{
    Grid grid;
    const QFontMetrics metrics(grid.view.font());
    // Wider than the author's column, narrower than the band.
    QString middling;
    while (metrics.horizontalAdvance(middling) < 220)
        middling += QStringLiteral("word ");
    middling = middling.trimmed();
    QVERIFY(metrics.horizontalAdvance(middling) < 300);
    const QString longText = QStringLiteral("a comment that goes on ").repeated(40).trimmed();

    grid.post(QStringLiteral("short"), QStringLiteral("fits"), 1);
    grid.post(QStringLiteral("middling"), middling, 2);
    grid.post(QStringLiteral("long"), longText, 3);
    grid.showAndLayOut();

    const int line = grid.view.rowHeight(0);
    // A line is taller than one font line but shorter than two.
    QVERIFY(line > metrics.height());
    QVERIFY(line < 2 * metrics.height());
    QTRY_COMPARE(grid.view.rowHeight(1), line);
    QCOMPARE(grid.view.rowHeight(2), line);
    QCOMPARE(grid.view.rowHeight(3), line);
    // The long text shows whole, on as many lines as the band's width needs.
    const int needed = metrics.boundingRect(QRect(0, 0, 348 - 8, 100000), Qt::TextWordWrap, longText).height();
    QVERIFY2(grid.view.rowHeight(5) >= needed,
             qPrintable(QStringLiteral("%1 < %2").arg(grid.view.rowHeight(5)).arg(needed)));
    QVERIFY(grid.view.rowHeight(5) > 5 * metrics.height());
    // The long record's first line keeps one line's height; only its text line grows.
    QCOMPARE(grid.view.rowHeight(4), line);
}

void GridViewTest::keepsTheFocusFrameWhenUnfocused()
{
    Grid grid;
    grid.post(QStringLiteral("a"), QStringLiteral("t"), 1);
    grid.post(QStringLiteral("b"), QStringLiteral("t"), 2);
    QVERIFY(qobject_cast<GridDelegate *>(grid.view.itemDelegate()));
    const LineModel &lines = *grid.view.lines();
    // The current cell is set while the view has no focus.
    grid.view.setCurrentIndex(lines.index(2, 1));
    QVERIFY(!grid.view.hasFocus());

    const DelegateProbe probe(&grid.view);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 2; ++column) {
            QStyleOptionViewItem option;
            probe.initStyleOption(&option, lines.index(row, column));
            // The delegate marks only the current cell as focused, even though the view itself
            // lacks focus.
            QCOMPARE(bool(option.state & QStyle::State_HasFocus), row == 2 && column == 1);
        }
    }
}

void GridViewTest::selectsSeveralCellsAndEditsNone()
{
    Grid grid;
    grid.post(QStringLiteral("a"), QStringLiteral("first"), 1);
    grid.post(QStringLiteral("b"), QStringLiteral("second"), 2);
    grid.showAndLayOut();
    const LineModel &lines = *grid.view.lines();
    QWidget *viewport = grid.view.viewport();

    QTest::mouseClick(viewport, Qt::LeftButton, {}, grid.view.visualRect(lines.index(0, 0)).center());
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, grid.view.visualRect(lines.index(1, 0)).center());
    // Control-clicks add cells: row 1, column 0 is the first record's spanning text, and row 2,
    // column 1 is the second record's date.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, grid.view.visualRect(lines.index(2, 1)).center());
    // The text's cell covers the band; the empty place under its span is no cell of its own.
    QModelIndexList selected = grid.view.selectionModel()->selectedIndexes();
    // Sorted because selectedIndexes gives no fixed order.
    std::sort(selected.begin(), selected.end());
    QCOMPARE(selected, (QModelIndexList{lines.index(0, 0), lines.index(1, 0), lines.index(2, 1)}));

    QTest::mouseDClick(viewport, Qt::LeftButton, {}, grid.view.visualRect(lines.index(2, 0)).center());
    // A double-click, F2 and typing are each ways a view could open an editor.
    QTest::keyClick(&grid.view, Qt::Key_F2);
    QTest::keyClicks(&grid.view, QStringLiteral("x"));
    // An editor would stand on the viewport: a line edit for the text, a date edit for the date.
    QVERIFY(viewport->findChildren<QWidget *>().isEmpty());
    QCOMPARE(grid.table->value(1, QStringLiteral("Author")).toString(), QStringLiteral("b"));
}

void GridViewTest::bindRefusesAnUnknownField()
{
    Grid grid;
    grid.post(QStringLiteral("a"), QStringLiteral("t"), 1);
    // An unknown field fails the bind.
    QCOMPARE(failureOf([&] { grid.view.bind(&grid.model, 348, {{QStringLiteral("Title"), 0, 100}}); }),
             QStringLiteral("Field 'Title' not found"));
    // The earlier binding stays.
    QCOMPARE(grid.view.lines()->rowCount(), 2);
    QCOMPARE(grid.cell(1, 0), QStringLiteral("t"));
}

int main(int argc, char *argv[])
{
    gridtest::useShiftedZoneUnlessNamed();
    // A QApplication rather than a QCoreApplication, because the tests show and paint widgets.
    QApplication app(argc, argv);
    GridViewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_platform_gridview.moc"
