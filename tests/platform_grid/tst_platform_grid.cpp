/*
 * Tests the in-memory table and the item model over it. Each test builds a fresh comment table and
 * posts records through NewRecord handles: append, set fields, then post. It then checks the order
 * the sort field gives, the messages of failures caught by failureOf, and the signals TableModel
 * sends to a view. Locale formats are installed per test by init and removed by cleanup, so shown
 * dates have a fixed form. main sets a zone away from UTC before the application exists, so that a
 * converted date can be told from a kept wall clock.
 */
#include "platform/core/failure.h"
#include "platform/text/localeformats.h"
#include "platform/ui/grid/memtable.h"
#include "platform/ui/grid/tablemodel.h"
#include "tests/platform_grid/commenttable.h"
#include "tests/platform_grid/shiftedzone.h"
#include "tests/support/failuretext.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTimeZone>
#include <QtTest>

#include <memory>

using platform::ui::grid::FieldDef;
using platform::ui::grid::FieldType;
using platform::ui::grid::MemTable;
using platform::ui::grid::NewRecord;
using platform::ui::grid::TableModel;
using gridtest::commentTable;
using gridtest::fromUnix;
using gridtest::postComment;
using testsupport::failureOf;

namespace {

// Posts a record with an author and, when the date is valid, an AddDate. An invalid QDateTime
// skips the setter, so the record holds a null date rather than an invalid value.
void postDated(MemTable &table, const QString &author, const QDateTime &date)
{
    NewRecord record = table.append();
    record.setString(QStringLiteral("Author"), author);
    if (date.isValid())
        record.setDateTime(QStringLiteral("AddDate"), date);
    record.post();
}

// Reads Author from every record in table order, so a test can compare the order the sort key
// produced with an expected list.
QStringList authors(const MemTable &table)
{
    QStringList names;
    for (int i = 0; i < table.recordCount(); ++i)
        names << table.value(i, QStringLiteral("Author")).toString();
    return names;
}

// Reads through the model's display role at the column of the named field, giving the text a view
// would show (a formatted date, for instance) rather than the stored value.
QString shown(const TableModel &model, int record, const QString &field)
{
    return model.data(model.index(record, model.table()->fieldIndex(field))).toString();
}

} // namespace

// A Qt Test case: every private slot is a test, and init and cleanup run around each one,
// including each data row.
class GridTableTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fieldsAsDeclared();
    void appendNeedsAnOpenTable();
    void keepsRecordsSortedByAddDate_data();
    void keepsRecordsSortedByAddDate();
    void cutsTheAuthorToFiftyCharacters_data();
    void cutsTheAuthorToFiftyCharacters();
    void runsInAShiftedZone();
    void timeTexts_data();
    void timeTexts();
    void keepsTheAssignedWallClock_data();
    void keepsTheAssignedWallClock();
    void sortsByTheShownDateAndTime();
    void recordDroppedHalfWayLeavesNoRow();
    void refusesSpentAndStaleRecords();
    void refusesAValueOfTheWrongType();
    void closeDiscardsEveryRecord();
    void modelIsReadOnly();
    void modelOutlivesItsTable();

private:
    // Alive only for one test: created in init and reset in cleanup, so every test reads dates as
    // "yyyy-MM-dd" and times as "HH:mm:ss" whatever the machine's locale.
    std::unique_ptr<platform::text::ScopedLocaleFormats> m_formats;
};

void GridTableTest::init()
{
    m_formats = std::make_unique<platform::text::ScopedLocaleFormats>(platform::text::LocaleFormats{
        QLocale::c(), QStringLiteral("yyyy-MM-dd"), QStringLiteral("HH:mm:ss"), QStringLiteral(":")});
}

void GridTableTest::cleanup()
{
    m_formats.reset();
}

// Field lookup ignores case, as "TEXT" and "adddate" find fields 1 and 2. An unknown name fails
// with a message, both in a lookup and when the constructor is given a sort field that is not
// among its fields.
void GridTableTest::fieldsAsDeclared()
{
    const auto table = commentTable();
    QCOMPARE(table->fields().size(), std::size_t(3));
    QCOMPARE(table->fieldIndex(QStringLiteral("Author")), 0);
    QCOMPARE(table->fieldIndex(QStringLiteral("TEXT")), 1);
    QCOMPARE(table->fieldIndex(QStringLiteral("adddate")), 2);
    QCOMPARE(failureOf([&] { table->fieldIndex(QStringLiteral("Time")); }), QStringLiteral("Field 'Time' not found"));
    QCOMPARE(failureOf([] { MemTable({{QStringLiteral("A"), FieldType::String, 5}}, QStringLiteral("B")); }),
             QStringLiteral("Field 'B' not found"));

    // The model has one column per field, headed by the field's declared name in declaration
    // order.
    const TableModel model(table.get());
    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Author"));
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Text"));
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("AddDate"));
}

// A table built from field definitions alone starts inactive, and append refuses until open is
// called; after that the same steps post normally.
void GridTableTest::appendNeedsAnOpenTable()
{
    MemTable table({{QStringLiteral("Author"), FieldType::String, 50}});
    QVERIFY(!table.active());
    QCOMPARE(failureOf([&] { NewRecord record = table.append(); }), MemTable::ClosedMessage);
    table.open();
    NewRecord record = table.append();
    record.setString(QStringLiteral("Author"), QStringLiteral("a"));
    record.post();
    QCOMPARE(authors(table), QStringList{QStringLiteral("a")});
}

void GridTableTest::keepsRecordsSortedByAddDate_data()
{
    // Each post is "author:seconds"; no seconds leaves the date null.
    QTest::addColumn<QStringList>("posts");
    // The order column holds the authors as the table must hold them once every post is done.
    QTest::addColumn<QStringList>("order");
    // For each post, insertedAt holds the row at which rowsInserted reports the new record, given
    // the records posted before it.
    QTest::addColumn<QList<int>>("insertedAt");

    QTest::newRow("in order") << QStringList{"a:1", "b:2", "c:3"} << QStringList{"a", "b", "c"} << QList<int>{0, 1, 2};
    QTest::newRow("newest first") << QStringList{"c:3", "b:2", "a:1"} << QStringList{"a", "b", "c"}
                                  << QList<int>{0, 0, 0};
    // d:40 goes after a; b:20 lands between a and d at 1; c:30 lands between b and d at 2.
    QTest::newRow("into the middle") << QStringList{"a:10", "d:40", "b:20", "c:30"} << QStringList{"a", "b", "c", "d"}
                                     << QList<int>{0, 1, 1, 2};
    // An equal date goes after the ones already held. So a:5 follows b:5 at 1, first:1 goes to 0,
    // d:5 follows b and a at 3, and last:9 goes to 4.
    QTest::newRow("ties keep the posting order")
        << QStringList{"b:5", "a:5", "first:1", "d:5", "last:9"} << QStringList{"first", "b", "a", "d", "last"}
        << QList<int>{0, 1, 0, 3, 4};
    // The smallest 32-bit second count sorts before zero: old goes to 0 ahead of now, and zero
    // then lands at 1.
    QTest::newRow("before 1970") << QStringList{"now:1150000000", "old:-2147483648", "zero:0"}
                                 << QStringList{"old", "zero", "now"} << QList<int>{0, 0, 1};
    // A null date sorts before every date, even a negative one, and nulls keep their posting
    // order. So x goes to 0, b:-5 to 1 after x, and y to 1 after x but before b.
    QTest::newRow("no date first") << QStringList{"a:0", "x", "b:-5", "y"} << QStringList{"x", "y", "b", "a"}
                                   << QList<int>{0, 0, 1, 1};
}

void GridTableTest::keepsRecordsSortedByAddDate()
{
    QFETCH(QStringList, posts);
    QFETCH(QStringList, order);
    QFETCH(QList<int>, insertedAt);

    const auto table = commentTable();
    TableModel model(table.get());
    // Records every rowsInserted so the positions and row counts can be checked after all posts.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QList<int> seenCounts;
    // Runs inside the signal, so the count it sees shows whether the record is already in the
    // table when the view is told.
    connect(&model, &QAbstractItemModel::rowsInserted, this, [&] { seenCounts << model.rowCount(); });

    for (const QString &post : posts) {
        const QStringList parts = post.split(u':');
        // A post without a colon splits into one part and passes an invalid date, which leaves
        // AddDate null.
        postDated(*table, parts[0], parts.size() > 1 ? fromUnix(parts[1].toLongLong()) : QDateTime());
    }

    QCOMPARE(authors(*table), order);
    QList<int> positions;
    for (const QList<QVariant> &arguments : std::as_const(inserted)) {
        // rowsInserted carries the parent, the first row and the last row, in that order.
        QCOMPARE(arguments.at(1).toInt(), arguments.at(2).toInt());   // one row a post
        positions << arguments.at(1).toInt();
    }
    QCOMPARE(positions, insertedAt);
    // The view reads the new record at the moment it is told of it.
    QList<int> expectedCounts;
    for (int i = 1; i <= posts.size(); ++i)
        expectedCounts << i;
    QCOMPARE(seenCounts, expectedCounts);
    for (int i = 0; i < order.size(); ++i)
        QCOMPARE(shown(model, i, QStringLiteral("Author")), order[i]);
}

void GridTableTest::cutsTheAuthorToFiftyCharacters_data()
{
    QTest::addColumn<QString>("author");
    QTest::addColumn<QString>("kept");

    // Fifty is the Author field's declared length in commentTable.
    const QString fifty = QString(50, u'a');
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("fifty") << fifty << fifty;
    QTest::newRow("fifty-one") << fifty + u'b' << fifty;
    QTest::newRow("two hundred") << QString(200, u'x') << QString(50, u'x');
    // Two bytes each in UTF-8: a cut by bytes would keep 25.
    QTest::newRow("Turkish letters") << QString(51, QChar(0x011F)) << QString(50, QChar(0x011F));
    // Forty-nine letters and two two-byte letters make 51 characters; the cut keeps the first of
    // the two.
    QTest::newRow("mixed") << QString(49, u'a') + QStringLiteral("\u015F\u00E7") << QString(49, u'a') + QChar(0x015F);
    // Two UTF-16 units each: the cut counts characters and never splits one.
    const QString face = QStringLiteral("\U0001F600");
    QTest::newRow("outside the basic plane") << face.repeated(51) << face.repeated(50);
    // Forty-nine letters and two faces make 51 characters but 53 UTF-16 units. A cut at 50 units
    // would split the first face, so the whole first face is kept instead.
    QTest::newRow("split point inside a pair") << QString(49, u'a') + face + face << QString(49, u'a') + face;
    // Markup is neither stripped nor interpreted; the author is kept as plain characters.
    QTest::newRow("markup stays text") << QStringLiteral("<b>bold</b>") << QStringLiteral("<b>bold</b>");
}

void GridTableTest::cutsTheAuthorToFiftyCharacters()
{
    QFETCH(QString, author);
    QFETCH(QString, kept);

    const auto table = commentTable();
    const TableModel model(table.get());
    const QString longText = QStringLiteral("text ").repeated(4000);
    // The time "0" converts, so the post completes and only the author's cut is tested. The text
    // is 20000 characters long.
    postComment(*table, author, longText, QStringLiteral("0"));

    QCOMPARE(table->value(0, QStringLiteral("Author")).toString(), kept);
    QCOMPARE(shown(model, 0, QStringLiteral("Author")), kept);
    // The memo has no limit.
    QCOMPARE(table->value(0, QStringLiteral("Text")).toString(), longText);
}

// The failure message names the TZ in use, so a run with a zone at UTC shows why the date tests
// could not tell conversion apart.
void GridTableTest::runsInAShiftedZone()
{
    // Without a shift the date tests below could not tell a converted date from a kept one.
    QVERIFY2(QDateTime::fromSecsSinceEpoch(0).time() != QTime(0, 0),
             qPrintable(QStringLiteral("TZ=%1").arg(qEnvironmentVariable("TZ"))));
    QVERIFY(QDateTime::fromSecsSinceEpoch(1150000000).offsetFromUtc() != 0);
}

void GridTableTest::timeTexts_data()
{
    QTest::addColumn<QString>("time");
    // A failure's message begins with a quote; a shown date never does, and the test picks its
    // branch by that first character.
    QTest::addColumn<QString>("expected");   // the date shown, or the failure's message

    QTest::newRow("empty") << "" << "'' is not a valid integer value";
    QTest::newRow("not a number") << "abc" << "'abc' is not a valid integer value";
    QTest::newRow("blank before") << " 1" << "' 1' is not a valid integer value";
    QTest::newRow("fraction") << "1.5" << "'1.5' is not a valid integer value";
    // strToInt takes the 32-bit range only: 2147483647 converts, and one more fails. A leading
    // blank or a fraction fails as well.
    QTest::newRow("above the range") << "2147483648" << "'2147483648' is not a valid integer value";
    QTest::newRow("below the range") << "-2147483649" << "'-2147483649' is not a valid integer value";
    QTest::newRow("zero") << "0" << "1970-01-01 00:00:00";
    // Shown dates are the UTC wall clock of the seconds, not the shifted local time, as 1150000000
    // shows 2006-06-11 04:26:40.
    QTest::newRow("normal") << "1150000000" << "2006-06-11 04:26:40";
    QTest::newRow("a day before") << "-86400" << "1969-12-31 00:00:00";
    QTest::newRow("largest") << "2147483647" << "2038-01-19 03:14:07";
    QTest::newRow("smallest") << "-2147483648" << "1901-12-13 20:45:52";
}

void GridTableTest::timeTexts()
{
    QFETCH(QString, time);
    QFETCH(QString, expected);
    const bool fails = expected.startsWith(u'\'');

    const auto table = commentTable();
    TableModel model(table.get());
    // The earlier record is posted before the spy exists, so the spy counts only the tested post,
    // and a failing case can show that the table keeps the earlier record.
    postComment(*table, QStringLiteral("before"), QStringLiteral("kept"), QStringLiteral("1200000000"));
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

    // failureOf gives the message of a failure thrown by the call, or an empty string when none is
    // thrown.
    const QString failure = failureOf([&] { postComment(*table, QStringLiteral("this"), QStringLiteral("t"), time); });

    // Here strToInt fails after Author and Text are set but before post.
    if (fails) {
        QCOMPARE(failure, expected);
        // Nothing of the half-made record shows, and the records before it stay.
        QCOMPARE(authors(*table), QStringList{QStringLiteral("before")});
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(model.rowCount(), 1);
        return;
    }
    QCOMPARE(failure, QString());
    QCOMPARE(inserted.count(), 1);
    // The row is found by author, because the tested date may sort before or after the earlier one
    // at 1200000000.
    const int row = authors(*table).indexOf(QStringLiteral("this"));
    QCOMPARE(shown(model, row, QStringLiteral("AddDate")), expected);
    // The edit role gives the held QDateTime itself, so it can be compared with the UTC date made
    // from the same seconds.
    const QDateTime held = model.data(model.index(row, 2), Qt::EditRole).toDateTime();
    QCOMPARE(held, fromUnix(time.toLongLong()));
}

void GridTableTest::keepsTheAssignedWallClock_data()
{
    // Each row holds 12:34:56 on 2006-05-01 in a different zone: UTC, local (the shifted one), a
    // fixed offset, and a named zone.
    QTest::addColumn<QDateTime>("assigned");

    const QDate date(2006, 5, 1);
    const QTime time(12, 34, 56);
    QTest::newRow("UTC") << QDateTime(date, time, QTimeZone::utc());
    QTest::newRow("local") << QDateTime(date, time);
    QTest::newRow("three hours east") << QDateTime(date, time, QTimeZone(3 * 3600));
    QTest::newRow("named zone") << QDateTime(date, time, QTimeZone("America/Los_Angeles"));
}

// Whatever zone the assigned value carries, the table keeps its date and clock time as written and
// shows 12:34:56, not the same moment converted into another zone.
void GridTableTest::keepsTheAssignedWallClock()
{
    QFETCH(QDateTime, assigned);
    QVERIFY(assigned.isValid());

    const auto table = commentTable();
    const TableModel model(table.get());
    postDated(*table, QStringLiteral("a"), assigned);

    QCOMPARE(shown(model, 0, QStringLiteral("AddDate")), QStringLiteral("2006-05-01 12:34:56"));
    const QDateTime held = table->value(0, QStringLiteral("AddDate")).toDateTime();
    QCOMPARE(held.date(), assigned.date());
    QCOMPARE(held.time(), assigned.time());
}

void GridTableTest::sortsByTheShownDateAndTime()
{
    // Noon eight hours east of UTC is an earlier moment than eight in the morning in UTC, but it shows later.
    const auto table = commentTable();
    const QDate day(2006, 5, 1);
    postDated(*table, QStringLiteral("noon"), QDateTime(day, QTime(12, 0), QTimeZone(8 * 3600)));
    postDated(*table, QStringLiteral("eight"), QDateTime(day, QTime(8, 0), QTimeZone::utc()));
    // Ten o'clock ten hours west of UTC is the latest moment of the three, yet it sorts between
    // the others by its clock time.
    postDated(*table, QStringLiteral("ten"), QDateTime(day, QTime(10, 0), QTimeZone(-10 * 3600)));
    QCOMPARE(authors(*table), (QStringList{"eight", "ten", "noon"}));
}

// Neither a handle destroyed while still pending nor a cancelled one adds a record or sends
// rowsInserted. Posting after cancel fails.
void GridTableTest::recordDroppedHalfWayLeavesNoRow()
{
    const auto table = commentTable();
    TableModel model(table.get());
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    {
        NewRecord record = table->append();
        record.setString(QStringLiteral("Author"), QStringLiteral("half"));
        // The block ends with the record still pending, and destroying the handle drops it.
        QVERIFY(record.pending());
    }
    {
        NewRecord record = table->append();
        record.setString(QStringLiteral("Author"), QStringLiteral("cancelled"));
        record.cancel();
        QVERIFY(!record.pending());
        QCOMPARE(failureOf([&] { record.post(); }), MemTable::NotInsertingMessage);
    }
    QCOMPARE(table->recordCount(), 0);
    QCOMPARE(inserted.count(), 0);

    // The next record is built from nothing: no value of a dropped one reaches it.
    NewRecord record = table->append();
    record.setString(QStringLiteral("Text"), QStringLiteral("only text"));
    record.post();
    // Fields never set read as a null QVariant.
    QCOMPARE(table->value(0, QStringLiteral("Author")), QVariant());
    QCOMPARE(table->value(0, QStringLiteral("AddDate")), QVariant());
    QCOMPARE(inserted.count(), 1);
}

// A posted handle refuses both setting and posting. A handle begun before close fails after it,
// and reopening does not revive it.
void GridTableTest::refusesSpentAndStaleRecords()
{
    const auto table = commentTable();
    TableModel model(table.get());

    NewRecord posted = table->append();
    posted.setString(QStringLiteral("Author"), QStringLiteral("once"));
    posted.post();
    QCOMPARE(failureOf([&] { posted.post(); }), MemTable::NotInsertingMessage);
    QCOMPARE(failureOf([&] { posted.setString(QStringLiteral("Author"), QStringLiteral("again")); }),
             MemTable::NotInsertingMessage);
    QCOMPARE(authors(*table), QStringList{QStringLiteral("once")});

    // A record begun before a close never reaches the table after it, closed or opened again.
    NewRecord stale = table->append();
    stale.setString(QStringLiteral("Author"), QStringLiteral("stale"));
    table->close();
    // While the table is closed, the closed check comes first.
    QCOMPARE(failureOf([&] { stale.post(); }), MemTable::ClosedMessage);
    table->open();
    // After open the stale handle no longer counts as inserting, so both calls fail with the other
    // message.
    QCOMPARE(failureOf([&] { stale.setString(QStringLiteral("Text"), QStringLiteral("x")); }),
             MemTable::NotInsertingMessage);
    QCOMPARE(failureOf([&] { stale.post(); }), MemTable::NotInsertingMessage);
    QCOMPARE(table->recordCount(), 0);
    QCOMPARE(model.rowCount(), 0);

    // A moved-from handle is spent; the one it moved to posts.
    NewRecord first = table->append();
    first.setString(QStringLiteral("Author"), QStringLiteral("moved"));
    NewRecord second = std::move(first);
    // The move leaves the source not pending, so only the target can post.
    QVERIFY(!first.pending());
    QCOMPARE(failureOf([&] { first.post(); }), MemTable::NotInsertingMessage);
    second.post();
    QCOMPARE(authors(*table), QStringList{QStringLiteral("moved")});
}

// A setter naming a field of the wrong type, or an unknown field, fails without spoiling the
// record. It stays pending, and posting stores nulls where the setters failed.
void GridTableTest::refusesAValueOfTheWrongType()
{
    const auto table = commentTable();
    NewRecord record = table->append();
    QCOMPARE(failureOf([&] { record.setString(QStringLiteral("AddDate"), QStringLiteral("0")); }),
             QStringLiteral("Field 'AddDate' does not hold text"));
    QCOMPARE(failureOf([&] { record.setDateTime(QStringLiteral("Author"), fromUnix(0)); }),
             QStringLiteral("Field 'Author' does not hold a date and time"));
    QCOMPARE(failureOf([&] { record.setString(QStringLiteral("Name"), QStringLiteral("x")); }),
             QStringLiteral("Field 'Name' not found"));
    QVERIFY(record.pending());
    record.post();
    QCOMPARE(table->value(0, 0), QVariant());
    QCOMPARE(table->value(0, 2), QVariant());
}

void GridTableTest::closeDiscardsEveryRecord()
{
    const auto table = commentTable();
    TableModel model(table.get());
    // Each author is its own time text, so the authors come out sorted as 1, 2, 3.
    for (const char *time : {"3", "1", "2"})
        postComment(*table, QString::fromLatin1(time), QStringLiteral("t"), QString::fromLatin1(time));
    QCOMPARE(model.rowCount(), 3);

    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QList<int> countsAtReset;
    // Runs inside modelReset, so the count it records shows the table was already empty when the
    // reset was sent.
    connect(&model, &QAbstractItemModel::modelReset, this, [&] { countsAtReset << model.rowCount(); });
    table->close();
    QVERIFY(!table->active());
    QCOMPARE(reset.count(), 1);
    QCOMPARE(countsAtReset, QList<int>{0});
    // After close, reading any row fails with the index in the message.
    QCOMPARE(failureOf([&] { table->value(0, 0); }), QStringLiteral("List index out of bounds (0)"));

    // Reopening starts from no records, and posting works as on a new table.
    table->open();
    QCOMPARE(table->recordCount(), 0);
    postComment(*table, QStringLiteral("new"), QStringLiteral("t"), QStringLiteral("9"));
    QCOMPARE(authors(*table), QStringList{QStringLiteral("new")});
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(failureOf([&] { table->value(1, 0); }), QStringLiteral("List index out of bounds (1)"));
}

// Cells can be selected but not edited. setData refuses and the shown value stays.
void GridTableTest::modelIsReadOnly()
{
    const auto table = commentTable();
    TableModel model(table.get());
    postComment(*table, QStringLiteral("a"), QStringLiteral("t"), QStringLiteral("0"));
    const QModelIndex author = model.index(0, 0);
    QVERIFY(!(model.flags(author) & Qt::ItemIsEditable));
    QVERIFY(model.flags(author) & Qt::ItemIsSelectable);
    QVERIFY(!model.setData(author, QStringLiteral("b")));
    QCOMPARE(shown(model, 0, QStringLiteral("Author")), QStringLiteral("a"));
    // Nothing but the text is offered: no tooltip, no markup role.
    QCOMPARE(model.data(author, Qt::ToolTipRole), QVariant());
}

// Destroying the table while the model lives sends one modelReset. After it the model answers with
// no rows, no columns and null data.
void GridTableTest::modelOutlivesItsTable()
{
    auto table = commentTable();
    TableModel model(table.get());
    postComment(*table, QStringLiteral("a"), QStringLiteral("t"), QStringLiteral("0"));
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    table.reset();
    QCOMPARE(reset.count(), 1);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), 0);
    QCOMPARE(model.data(model.index(0, 0)), QVariant());
}

// main is written out so that the zone is set before the QCoreApplication is built.
int main(int argc, char *argv[])
{
    gridtest::useShiftedZoneUnlessNamed();
    QCoreApplication app(argc, argv);
    GridTableTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_platform_grid.moc"
