/*
 * Exercises the database layer against a new schema file for every test. Pure functions come
 * first: connection-string parsing, the TOP-to-LIMIT rewrite and table-name reading. Then come
 * Connection opening, locking and closing; DataSet fields, append, post and cancel; bookmarks and
 * events; and binary columns left in the file until first use. init builds the file in a temporary
 * folder, opens m_db on it and fixes the locale formats, and cleanup tears these down, so no test
 * sees another's rows. Tests open datasets through openDataSet and check what really reached the
 * engine with stored and storedVids, which query the underlying QSqlDatabase and bypass DataSet.
 * Failures are compared by message text through failureOf, which yields an empty string when
 * nothing is thrown.
 */
#include "data/schemafile.h"
#include "platform/core/failure.h"
#include "platform/db/appendedrow.h"
#include "platform/db/connection.h"
#include "platform/db/connectionstring.h"
#include "platform/db/dataset.h"
#include "platform/db/deferredread.h"
#include "platform/db/sqldialect.h"
#include "platform/text/localeformats.h"
#include "tests/support/failuretext.h"
#include "tests/support/testfiles.h"

#include <QBuffer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace platform::db;
using testsupport::failureOf;

namespace {

// Only the Data Source part of the result names the file; the other keys are there so parsing is
// tested on the full string, not a bare key.
QString connectionStringFor(const QString &file)
{
    // The form the main window builds, every Jet key included.
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=") + file
        + QStringLiteral(";Mode=Share Deny None;Extended Properties=\"\";"
                         "Jet OLEDB:System database=\"\";Jet OLEDB:Registry Path=\"\";Jet OLEDB:Database Password=\"\";"
                         "Jet OLEDB:Engine Type=5;Jet OLEDB:Database Locking Mode=1;"
                         "Jet OLEDB:Don't Copy Locale on Compact=False;Jet OLEDB:SFP=False");
}


} // namespace

// QtTest fixture: each private slot is a test, each slot ending in _data supplies rows its
// namesake runs once per row, and init and cleanup bracket every run.
class PlatformDbTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and before every data row, so each row gets its own database
    // file.
    void init();
    // Runs after every test function and data row, even when the test failed.
    void cleanup();

    // Pure text functions: no connection is needed, though init still opens one.
    void parsesConnectionStrings_data();
    void parsesConnectionStrings();
    void rewritesTopOnlyWhenRunning_data();
    void rewritesTopOnlyWhenRunning();
    void topLimitsRowsAfterATrailingComment();
    void readsTableNames_data();
    void readsTableNames();

    // Connection behaviour: opening, refusing, locking, naming and closing.
    void missingFileIsNotCreated();
    void fileThatIsNoDatabaseFailsToConnect();
    void opensFilesWhoseNamesNeedEscaping();
    void lockedFileFailsAfterBusyTimeout();
    void connectionsAreIndependentAndRemovedCleanly();
    void connectionStringIsFixedWhileConnected();
    void executeRunsAndReportsEngineText();
    void closingConnectionClosesItsDataSets();

    // DataSet behaviour: fields, editing, posting, guards, bookmarks, events and navigation.
    void fieldsHaveKindsSizesAndRequired();
    void closedDataSetFailsWithOneMessage_data();
    void closedDataSetFailsWithOneMessage();
    void appendPostRoundTripsValuesAndReadsCounterBack();
    void appendedRowsFollowTheSnapshotInAppendOrder();
    void cancelAndSecondAppendNeverPostPendingRow();
    void failedPostKeepsRowPendingWithEngineText();
    void beforePostFailureCancelsThePost();
    void integerFieldRejectsNonIntegers();
    void emptyBytesAreStoredAsAZeroLengthValue_data();
    void emptyBytesAreStoredAsAZeroLengthValue();
    void integerTextGoesInOrFailsNamingTheField_data();
    void integerTextGoesInOrFailsNamingTheField();
    void walkTakesTheSnapshotThenTheAppendedRowsWithTheirIds_data();
    void walkTakesTheSnapshotThenTheAppendedRowsWithTheirIds();
    void appendedRowThatFailsIsCancelledAndNeverPostedLater_data();
    void appendedRowThatFailsIsCancelledAndNeverPostedLater();
    void appendedRowLeavesAnotherPendingRowAlone();
    void textComesBackAsItWentInOrIsRefusedWhole_data();
    void textComesBackAsItWentInOrIsRefusedWhole();
    void bookmarkReadsWithoutMovingAndGoesStale();
    void bookmarkNeverReadsAnotherDataSet();
    void baseEventsFire();
    void navigationWalksTheSnapshot();

    // Binary columns that an open leaves in the file and reads on first use.
    void deferredReadPlan_data();
    void deferredReadPlan();
    void binaryValuesAreReadAtFirstUseFromTheirOwnRow_data();
    void binaryValuesAreReadAtFirstUseFromTheirOwnRow();
    void deferredReadNeverWaitsForAnotherLock();

private:
    // What the engine holds in a column of the one row whose VID is vid: its type and value.
    QPair<QString, QVariant> stored(const QString &table, const QString &column, const QString &vid);
    // VIDs of every row of a table in ID order, read straight from the engine; an empty list when
    // the query fails.
    QStringList storedVids(const QString &table);

    // Owns the folder of the schema file; destroying it removes the folder, so the connection must
    // be gone first.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_file;
    // The connection most tests use, already open on m_file when the test body starts.
    std::unique_ptr<Connection> m_db;
    // Keeps the C locale and dd.MM.yyyy / HH:mm:ss formats in force for the test; AsString on a
    // date field follows them.
    std::unique_ptr<platform::text::ScopedLocaleFormats> m_formats;

    // Opens a dataset on m_db with the given SQL; a failure in Open is not caught here and reaches
    // the test.
    std::unique_ptr<DataSet> openDataSet(const QString &sql);
};

void PlatformDbTest::init()
{
    // A new folder per run, so the schema file is always created fresh and empty.
    m_dir = std::make_unique<QTemporaryDir>();
    m_file = m_dir->filePath("varnelo.mdb");
    // A failed QVERIFY here fails the test before its body runs.
    QVERIFY(data::createDatabase(data::schemaPath(), m_file));
    m_db = std::make_unique<Connection>();
    m_db->setConnectionString(connectionStringFor(m_file));
    m_db->Open();
    // Set after the connection is open; the object lives until cleanup resets it.
    m_formats = std::make_unique<platform::text::ScopedLocaleFormats>(platform::text::LocaleFormats{
        QLocale::c(), QStringLiteral("dd.MM.yyyy"), QStringLiteral("HH:mm:ss"), QStringLiteral(":")});
}

void PlatformDbTest::cleanup()
{
    // The connection is released before the folder, so the file is closed when the folder is
    // removed.
    m_db.reset();
    m_formats.reset();
    m_dir.reset();
}

std::unique_ptr<DataSet> PlatformDbTest::openDataSet(const QString &sql)
{
    // Field and state checks in the tests depend on Open having succeeded with the connection and
    // SQL set here.
    auto dataSet = std::make_unique<DataSet>();
    dataSet->setConnection(m_db.get());
    dataSet->setCommandText(sql);
    dataSet->Open();
    return dataSet;
}

// Asks the engine for typeof and the value, so a test can tell an empty blob or text from NULL.
// Column and table are spliced into the text and only the VID is bound, so callers pass plain
// identifiers. When the query fails or no row matches, the type reads as <no row> and the value is
// invalid; with several matching rows only the first returned counts.
QPair<QString, QVariant> PlatformDbTest::stored(const QString &table, const QString &column, const QString &vid)
{
    QSqlQuery raw(m_db->database());
    // %1 appears twice and arg fills both with the column; the table fills %2.
    raw.prepare(QStringLiteral("SELECT typeof(%1), %1 FROM %2 WHERE VID = ?").arg(column, table));
    raw.addBindValue(vid);
    if (!raw.exec() || !raw.next())
        return {QStringLiteral("<no row>"), QVariant()};
    return {raw.value(0).toString(), raw.value(1)};
}

QStringList PlatformDbTest::storedVids(const QString &table)
{
    QStringList vids;
    QSqlQuery raw(m_db->database());
    // ID order is the order rows were added for the counter tables used here, so lists compare in
    // posting order.
    if (raw.exec(QStringLiteral("SELECT VID FROM %1 ORDER BY ID").arg(table))) {
        while (raw.next())
            vids << raw.value(0).toString();
    }
    return vids;
}

// Rows cover: the full provider string; a key matched regardless of case and surrounding blanks,
// with blanks inside the value kept; a quoted value whose semicolon is not a separator; a doubled
// single quote read as one; and no Data Source at all, giving empty text.
void PlatformDbTest::parsesConnectionStrings_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("source");
    QTest::newRow("jet string") << connectionStringFor("/p/varnelo.mdb") << "/p/varnelo.mdb";
    // " data source =  /a b/x.db ;" yields "/a b/x.db": outer blanks are trimmed and the inner
    // blank stays.
    QTest::newRow("case and blanks") << " data source =  /a b/x.db ;Mode=Read" << "/a b/x.db";
    QTest::newRow("quoted with semicolon") << "Data Source=\"/x;y.db\";Provider=P" << "/x;y.db";
    QTest::newRow("doubled quote") << "Data Source='/it''s.db'" << "/it's.db";
    QTest::newRow("none") << "Provider=P;Extended Properties=\"\"" << "";
}

void PlatformDbTest::parsesConnectionStrings()
{
    QFETCH(QString, text);
    QFETCH(QString, source);
    QCOMPARE(Connection::dataSourceOf(text), source);
}

// toEngineSql turns a leading SELECT TOP n into a LIMIT n on a new last line. It drops the TOP
// clause and the doubled blank after it, and strips a trailing blank or semicolon. A TOP that does
// not lead the statement, as after WITH or inside a subquery, is left as written, and so is any
// other statement. The LIMIT goes on its own line so that a trailing -- comment, which runs to the
// end of its line, does not swallow it.
void PlatformDbTest::rewritesTopOnlyWhenRunning_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("engine");
    QTest::newRow("top with order") << "SELECT TOP 2  * FROM [HISTORY] ORDER BY ID DESC "
                                    << "SELECT * FROM [HISTORY] ORDER BY ID DESC\nLIMIT 2";
    QTest::newRow("small letters") << "select top 5 a from t;" << "select a from t\nLIMIT 5";
    // "-- newest first" would comment out a LIMIT placed after it on the same line; the newline
    // keeps the LIMIT live.
    QTest::newRow("trailing comment") << "SELECT TOP 3 * FROM T -- newest first"
                                      << "SELECT * FROM T -- newest first\nLIMIT 3";
    QTest::newRow("top not leading") << "WITH x AS (SELECT 1) SELECT TOP 1 * FROM x"
                                     << "WITH x AS (SELECT 1) SELECT TOP 1 * FROM x";
    QTest::newRow("no top") << "SELECT  * FROM [T]" << "SELECT  * FROM [T]";
    QTest::newRow("top inside") << "SELECT * FROM (SELECT TOP 1 * FROM T)" << "SELECT * FROM (SELECT TOP 1 * FROM T)";
    QTest::newRow("delete") << "DELETE FROM HISTORY" << "DELETE FROM HISTORY";
}

// Compares the rewritten text exactly, blanks and newline included.
void PlatformDbTest::rewritesTopOnlyWhenRunning()
{
    QFETCH(QString, sql);
    QFETCH(QString, engine);
    QCOMPARE(toEngineSql(sql), engine);
}

// Rows a, b and c get rising IDs, so ID DESC puts c first and TOP 2 keeps c and b. A count of 2
// proves the engine honoured the LIMIT written after the comment.
void PlatformDbTest::topLimitsRowsAfterATrailingComment()
{
    m_db->Execute("INSERT INTO HISTORY (VID) VALUES ('a'), ('b'), ('c')");
    auto history = openDataSet("SELECT TOP 2 * FROM HISTORY ORDER BY ID DESC -- the newest");
    QCOMPARE(history->RecordCount(), 2);
    QCOMPARE(history->FieldByName("VID").AsString(), QStringLiteral("c"));
}

// tableNameOf strips brackets, keeps the case as written and turns a doubled double quote inside a
// quoted name into one; a statement without FROM gives empty text.
void PlatformDbTest::readsTableNames_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("table");
    QTest::newRow("brackets") << "SELECT  * FROM [FAVORITES]" << "FAVORITES";
    QTest::newRow("plain") << "select * from history order by id" << "history";
    QTest::newRow("quoted") << "SELECT * FROM \"a\"\"b\"" << "a\"b";
    QTest::newRow("none") << "SELECT 1" << "";
}

void PlatformDbTest::readsTableNames()
{
    QFETCH(QString, sql);
    QFETCH(QString, table);
    QCOMPARE(tableNameOf(sql), table);
}

// Opening a path that does not exist must fail with the message naming that path, stay
// disconnected and create nothing. The folder listing proves only the schema file exists beside
// it.
void PlatformDbTest::missingFileIsNotCreated()
{
    Connection db;
    const QString missing = m_dir->filePath("missing.mdb");
    db.setConnectionString(connectionStringFor(missing));
    QCOMPARE(failureOf([&] { db.Open(); }), "Could not find file '" + missing + "'.");
    QVERIFY(!db.Connected());
    QVERIFY(!QFile::exists(missing));
    // Exactly one file, so no journal or empty database was made for the missing name.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList({"varnelo.mdb"}));

    // A folder that does not exist either: the same message, and the folder is not made.
    const QString deeper = m_dir->filePath("none/varnelo.mdb");
    db.setConnectionString(connectionStringFor(deeper));
    QCOMPARE(failureOf([&] { db.Open(); }), "Could not find file '" + deeper + "'.");
    QVERIFY(!QFileInfo::exists(m_dir->filePath("none")));
}

// 4096 bytes of one letter are not a database file. Connecting through setConnected(true) must
// fail as Open does; only a non-empty message is checked.
void PlatformDbTest::fileThatIsNoDatabaseFailsToConnect()
{
    const QString path = m_dir->filePath("text.mdb");
    QVERIFY(testsupport::writeFile(path, QByteArray(4096, 'x')));
    Connection db;
    // A string holding only Data Source is enough to name the file.
    db.setConnectionString("Data Source=" + path);
    QVERIFY(!failureOf([&] { db.setConnected(true); }).isEmpty());
    QVERIFY(!db.Connected());
}

// The folder name holds '#', '?', '%20' and a non-ASCII letter. The checks show the data went into
// the file in that folder and nothing was created under the name cut at the first '#'.
void PlatformDbTest::opensFilesWhoseNamesNeedEscaping()
{
    const QString folder = m_dir->filePath("my #1 videos?%20 ü");
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + "/varnelo.mdb";
    QVERIFY(data::createDatabase(data::schemaPath(), file));
    Connection db;
    db.setConnectionString(connectionStringFor(file));
    db.Open();
    db.Execute("INSERT INTO HISTORY (VID) VALUES ('x')");
    db.Close();
    // After Close the folder holds the database file alone, so no side file was left behind.
    QVERIFY(QDir(folder).entryList(QDir::Files) == QStringList({"varnelo.mdb"}));
    QVERIFY(!QFile::exists(m_dir->filePath("my ")));
}

// m_db holds an exclusive transaction with a write in it, so another connection cannot even open.
// other waits its busy timeout of 300 ms and then fails with text containing "locked". The lower
// bound of 250 ms allows for timer slack and proves the wait happened; the 5000 ms bound proves it
// gave up.
void PlatformDbTest::lockedFileFailsAfterBusyTimeout()
{
    // The INSERT below makes the exclusive transaction hold a real write lock on the file.
    m_db->Execute("BEGIN EXCLUSIVE");
    m_db->Execute("INSERT INTO HISTORY (TITLE) VALUES ('x')");
    Connection other;
    other.setBusyTimeoutMs(300);
    other.setConnectionString("Data Source=" + m_file);
    QElapsedTimer timer;
    timer.start();
    QVERIFY(failureOf([&] { other.Open(); }).contains("locked"));
    // It waited for the lock to go, then gave up.
    QVERIFY2(timer.elapsed() >= 250, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(timer.elapsed() < 5000);
    QVERIFY(!other.Connected());
    // Rolling back releases the lock, after which the same Connection object opens on a retry.
    m_db->Execute("ROLLBACK");
    other.Open();
    QVERIFY(other.Connected());
}

// Each Connection registers its own name with QSqlDatabase. Two open connections add two names,
// and reopening a closed one keeps the count at two more, so a reopen adds no name. Leaving the
// block destroys both and removes both names.
void PlatformDbTest::connectionsAreIndependentAndRemovedCleanly()
{
    const int before = QSqlDatabase::connectionNames().size();
    {
        Connection a;
        Connection b;
        a.setConnectionString("Data Source=" + m_file);
        b.setConnectionString("Data Source=" + m_file);
        a.Open();
        b.Open();
        QCOMPARE(QSqlDatabase::connectionNames().size(), before + 2);
        a.Close();
        QVERIFY(!a.Connected());
        QVERIFY(b.Connected());
        // b keeps working on the same file while a is closed.
        b.Execute("DELETE FROM HISTORY");
        a.Open();   // reconnects under its own name
        QCOMPARE(QSqlDatabase::connectionNames().size(), before + 2);
    }
    QCOMPARE(QSqlDatabase::connectionNames().size(), before);
}

// Changing the string while connected throws and leaves both the string and the open connection as
// they were.
void PlatformDbTest::connectionStringIsFixedWhileConnected()
{
    const QString before = m_db->ConnectionString();
    const QString other = m_dir->filePath("other.mdb");
    QVERIFY(data::createDatabase(data::schemaPath(), other));
    QCOMPARE(failureOf([&] { m_db->setConnectionString("Data Source=" + other); }),
             QStringLiteral("Operation is not allowed when the object is open."));
    QCOMPARE(m_db->ConnectionString(), before);
    QVERIFY(m_db->Connected());

    // Closed, it takes the new string and opens the file that string names.
    m_db->Execute("INSERT INTO HISTORY (VID) VALUES ('first file')");
    m_db->Close();
    m_db->setConnectionString("Data Source=" + other);
    m_db->Open();
    auto history = openDataSet("SELECT * FROM HISTORY");
    QVERIFY(history->IsEmpty());
}

// Execute runs statements directly, passes the engine's error text through for a bad table, and
// refuses with a fixed message once the connection is closed.
void PlatformDbTest::executeRunsAndReportsEngineText()
{
    m_db->Execute("INSERT INTO HISTORY (TITLE) VALUES ('a')");
    m_db->Execute("DELETE FROM HISTORY");
    auto history = openDataSet("SELECT * FROM HISTORY");
    QCOMPARE(history->RecordCount(), 0);
    QVERIFY(failureOf([&] { m_db->Execute("DELETE FROM NOPE"); }).contains("no such table"));
    m_db->Close();
    QCOMPARE(failureOf([&] { m_db->Execute("DELETE FROM HISTORY"); }),
             QStringLiteral("Operation is not allowed when the object is closed."));
}

// Disconnecting the connection closes each dataset opened on it, firing AfterClose exactly once.
// Reopening the dataset then connects its connection again.
void PlatformDbTest::closingConnectionClosesItsDataSets()
{
    auto history = openDataSet("SELECT * FROM HISTORY");
    int closes = 0;
    history->AfterClose = [&closes](DataSet &) { ++closes; };
    m_db->setConnected(false);
    QVERIFY(!history->Active());
    QCOMPARE(closes, 1);
    history->Open();   // connects again on its own
    QVERIFY(m_db->Connected());
}

// Field kinds follow the declared types. The INTEGER PRIMARY KEY AUTOINCREMENT counter is AutoInc,
// VARCHAR(10) is a WideString of Size 10, TEXT is WideMemo, BLOB is Blob, DATETIME is DateTime and
// INTEGER is Integer. Required is set only for a NOT NULL column without a default, and never for
// the counter. FieldByName matches names regardless of case, so "id" finds ID.
void PlatformDbTest::fieldsHaveKindsSizesAndRequired()
{
    m_db->Execute("CREATE TABLE T (ID INTEGER PRIMARY KEY AUTOINCREMENT, N VARCHAR(10) NOT NULL, "
                  "D INTEGER NOT NULL DEFAULT 3, M TEXT, B BLOB, W DATETIME)");
    auto t = openDataSet("SELECT * FROM [T]");
    QStringList names;
    for (const Field &field : t->Fields())
        names << field.FieldName();
    QCOMPARE(names, QStringList({"ID", "N", "D", "M", "B", "W"}));
    QCOMPARE(t->FieldByName("id").DataType(), FieldKind::AutoInc);
    QCOMPARE(t->FieldByName("N").DataType(), FieldKind::WideString);
    QCOMPARE(t->FieldByName("N").Size(), 10);
    QCOMPARE(t->FieldByName("M").DataType(), FieldKind::WideMemo);
    QCOMPARE(t->FieldByName("B").DataType(), FieldKind::Blob);
    QCOMPARE(t->FieldByName("W").DataType(), FieldKind::DateTime);
    QCOMPARE(t->FieldByName("D").DataType(), FieldKind::Integer);
    QVERIFY(t->FieldByName("N").Required());
    QVERIFY(!t->FieldByName("D").Required());   // has a default
    QVERIFY(!t->FieldByName("ID").Required());  // the counter
    // An unknown name throws instead of returning an empty field.
    QCOMPARE(failureOf([&] { t->FieldByName("NOPE"); }), QStringLiteral("Field 'NOPE' not found"));
}

// Each row wraps one dataset operation; every one must throw the same closed message, including a
// read through a Field built directly on the dataset and taking a bookmark.
void PlatformDbTest::closedDataSetFailsWithOneMessage_data()
{
    QTest::addColumn<std::function<void(DataSet &)>>("operation");
    QTest::newRow("First") << std::function<void(DataSet &)>([](DataSet &d) { d.First(); });
    QTest::newRow("Next") << std::function<void(DataSet &)>([](DataSet &d) { d.Next(); });
    QTest::newRow("Eof") << std::function<void(DataSet &)>([](DataSet &d) { d.Eof(); });
    QTest::newRow("RecordCount") << std::function<void(DataSet &)>([](DataSet &d) { d.RecordCount(); });
    QTest::newRow("IsEmpty") << std::function<void(DataSet &)>([](DataSet &d) { d.IsEmpty(); });
    QTest::newRow("Append") << std::function<void(DataSet &)>([](DataSet &d) { d.Append(); });
    QTest::newRow("Post") << std::function<void(DataSet &)>([](DataSet &d) { d.Post(); });
    QTest::newRow("FieldByName") << std::function<void(DataSet &)>([](DataSet &d) { d.FieldByName("ID"); });
    // A Field made by name outside FieldByName, so the closed check must hold for fields not
    // fetched through the dataset.
    QTest::newRow("kept field") << std::function<void(DataSet &)>([](DataSet &d) {
        Field(&d, "TITLE").AsString();
    });
    QTest::newRow("bookmark") << std::function<void(DataSet &)>([](DataSet &d) { d.GetBookmark(); });
}

// Checked twice per row: on a dataset opened and then closed, and on one never opened and without
// a connection. The message therefore does not depend on the dataset ever having held a snapshot.
void PlatformDbTest::closedDataSetFailsWithOneMessage()
{
    QFETCH(std::function<void(DataSet &)>, operation);
    auto history = openDataSet("SELECT * FROM HISTORY");
    history->Close();
    QCOMPARE(failureOf([&] { operation(*history); }), DataSet::ClosedMessage);
    DataSet never;   // never opened, no connection
    QCOMPARE(failureOf([&] { operation(never); }), DataSet::ClosedMessage);
}

// Values are bound, not spliced: the title with quotes and a statement after them comes back
// unchanged, and the table survives. After Post the dataset is back in Browse and its ID field
// holds the counter the engine gave, so the next post reads exactly one more. Empty text into the
// integer HIT leaves NULL, which AsInteger reads as 0. An empty byte array for IMG is stored as a
// value, not NULL.
void PlatformDbTest::appendPostRoundTripsValuesAndReadsCounterBack()
{
    auto fav = openDataSet("SELECT  * FROM [FAVORITES]");
    const QString title = QStringLiteral("It's a \"quoted\" title'); DROP TABLE FAVORITES; --");
    // Ten bytes given with an explicit length, so the embedded NUL, CR and LF are all kept.
    const QByteArray jpeg("\xff\xd8\x00\n\rtail", 10);
    fav->Append();
    fav->FieldByName("IMG").setAsBytes(jpeg);
    fav->FieldByName("TITLE").setAsString(title);
    fav->FieldByName("VID").setAsString("abc");
    // Empty text into an integer field stores NULL, as the checks on the reopened dataset show.
    fav->FieldByName("HIT").setAsString("");
    fav->FieldByName("PIC").setAsString("http://x/1.jpg");
    fav->Post();
    QCOMPARE(fav->state(), DataSet::State::Browse);
    const int id = fav->FieldByName("ID").AsInteger();
    QVERIFY(id > 0);

    fav->Append();
    fav->FieldByName("IMG").setAsBytes(QByteArray());
    fav->Post();
    QCOMPARE(fav->FieldByName("ID").AsInteger(), id + 1);

    // ORDER BY ID puts the first posted row first, which the checks before Next rely on.
    auto again = openDataSet("SELECT * FROM FAVORITES ORDER BY ID");
    QCOMPARE(again->RecordCount(), 2);
    QCOMPARE(again->FieldByName("TITLE").AsString(), title);
    QCOMPARE(again->FieldByName("IMG").AsBytes(), jpeg);
    QVERIFY(again->FieldByName("HIT").IsNull());
    QCOMPARE(again->FieldByName("HIT").AsInteger(), 0);
    again->Next();
    QVERIFY(!again->FieldByName("IMG").IsNull());   // an empty picture is stored, not left out
    QCOMPARE(again->FieldByName("IMG").AsBytes(), QByteArray());

    auto history = openDataSet("SELECT * FROM HISTORY");
    history->Append();
    // The raw query below shows the engine holds this value as yyyy-MM-dd HH:mm:ss text, while
    // AsString follows the dd.MM.yyyy format set in init.
    history->FieldByName("DATE").setAsDateTime(QDateTime(QDate(2008, 3, 7), QTime(0, 0)));
    history->Post();
    auto historyAgain = openDataSet("SELECT * FROM HISTORY");
    QCOMPARE(historyAgain->FieldByName("DATE").AsDateTime(), QDateTime(QDate(2008, 3, 7), QTime(0, 0)));
    QCOMPARE(historyAgain->FieldByName("DATE").AsString(), QStringLiteral("07.03.2008"));
    QSqlQuery raw(m_db->database());
    QVERIFY(raw.exec("SELECT DATE FROM HISTORY") && raw.next());
    QCOMPARE(raw.value(0).toString(), QStringLiteral("2008-03-07 00:00:00"));
}

// Rows appended through an open dataset follow its snapshot in append order, whatever ORDER BY
// built the snapshot. The snapshot gives old2 and old1 from ID DESC, then new1 and new2 follow,
// and RecordCount counts all four. After the walk reaches Eof, the fields still read the last row.
void PlatformDbTest::appendedRowsFollowTheSnapshotInAppendOrder()
{
    m_db->Execute("INSERT INTO HISTORY (VID) VALUES ('old1'), ('old2')");
    auto history = openDataSet("SELECT * FROM HISTORY ORDER BY ID DESC");
    for (const char *vid : {"new1", "new2"}) {
        history->Append();
        history->FieldByName("VID").setAsString(vid);
        history->Post();
    }
    QCOMPARE(history->RecordCount(), 4);
    QStringList walked;
    for (history->First(); !history->Eof(); history->Next())
        walked << history->FieldByName("VID").AsString();
    QCOMPARE(walked, QStringList({"old2", "old1", "new1", "new2"}));
    QCOMPARE(history->FieldByName("VID").AsString(), QStringLiteral("new2"));   // stands on the last row
}

// Cancel drops the pending row, leaving the empty snapshot at Eof. A second Append while a row is
// pending discards that row without posting it. Once browsing, fields refuse writes.
void PlatformDbTest::cancelAndSecondAppendNeverPostPendingRow()
{
    auto fav = openDataSet("SELECT * FROM FAVORITES");
    fav->Append();
    fav->FieldByName("TITLE").setAsString("half");
    fav->Cancel();
    QCOMPARE(fav->RecordCount(), 0);
    QVERIFY(fav->Eof());
    fav->Append();
    fav->FieldByName("TITLE").setAsString("half again");
    fav->Append();   // the pending row is dropped, never posted
    fav->FieldByName("TITLE").setAsString("whole");
    fav->Post();
    QCOMPARE(fav->RecordCount(), 1);
    auto again = openDataSet("SELECT TITLE FROM FAVORITES");
    QCOMPARE(again->RecordCount(), 1);
    QCOMPARE(again->FieldByName("TITLE").AsString(), QStringLiteral("whole"));
    QCOMPARE(failureOf([&] { again->FieldByName("TITLE").setAsString("x"); }),
             QStringLiteral("Dataset not in edit or insert mode"));
}

// A 101-character title breaks the table's CHECK, and the engine's text reaches the caller. The
// dataset stays in Insert with the row pending, so shortening the title to 100 characters and
// posting again stores it.
void PlatformDbTest::failedPostKeepsRowPendingWithEngineText()
{
    auto fav = openDataSet("SELECT * FROM FAVORITES");
    fav->Append();
    fav->FieldByName("TITLE").setAsString(QString(101, u'x'));
    QVERIFY(failureOf([&] { fav->Post(); }).contains("CHECK constraint failed"));
    QCOMPARE(fav->state(), DataSet::State::Insert);
    fav->FieldByName("TITLE").setAsString(QString(100, u'x'));
    fav->Post();
    QCOMPARE(fav->RecordCount(), 1);
}

// BeforePost runs once per Post, before anything is written. Its throw reaches the caller
// unchanged, the dataset stays in Insert, and a new dataset counts no row in the table.
void PlatformDbTest::beforePostFailureCancelsThePost()
{
    auto fav = openDataSet("SELECT * FROM FAVORITES");
    int calls = 0;
    fav->BeforePost = [&calls](DataSet &) {
        ++calls;
        throw platform::core::Failure("stop");
    };
    fav->Append();
    fav->FieldByName("VID").setAsString("v");
    QCOMPARE(failureOf([&] { fav->Post(); }), QStringLiteral("stop"));
    QCOMPARE(calls, 1);
    QCOMPARE(fav->state(), DataSet::State::Insert);
    auto again = openDataSet("SELECT * FROM FAVORITES");
    QCOMPARE(again->RecordCount(), 0);
}

// The message names HIT as the dataset spells it, though the caller wrote "hit". 3000000000
// exceeds the 32-bit range, whose top is 2147483647, so it is refused like text with a separator.
// The counter ID refuses any write.
void PlatformDbTest::integerFieldRejectsNonIntegers()
{
    auto fav = openDataSet("SELECT * FROM FAVORITES");
    fav->Append();
    QCOMPARE(failureOf([&] { fav->FieldByName("hit").setAsString("12,345"); }),
             QStringLiteral("'12,345' is not a valid integer value for field 'HIT'"));
    QCOMPARE(failureOf([&] { fav->FieldByName("HIT").setAsString("3000000000"); }),
             QStringLiteral("'3000000000' is not a valid integer value for field 'HIT'"));
    fav->FieldByName("HIT").setAsString("-42");
    QCOMPARE(fav->FieldByName("HIT").AsInteger(), -42);
    QCOMPARE(failureOf([&] { fav->FieldByName("ID").setAsInteger(5); }), QStringLiteral("Field 'ID' cannot be modified"));
}

// from chooses how the bytes reach setAsBytes: as the value itself, read whole from a file, or
// read whole from an in-memory buffer. Rows cover a null array, an empty non-null one, empty
// sources read whole, a single NUL byte and a longer byte string.
void PlatformDbTest::emptyBytesAreStoredAsAZeroLengthValue_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QByteArray>("bytes");   // what the source holds
    QTest::newRow("null bytes") << "value" << QByteArray();
    QTest::newRow("empty bytes") << "value" << QByteArray("");
    QTest::newRow("empty file read whole") << "file" << QByteArray();
    QTest::newRow("empty memory stream read whole") << "stream" << QByteArray();
    QTest::newRow("one NUL byte") << "value" << QByteArray(1, '\0');
    QTest::newRow("JPEG-like bytes from a file") << "file" << QByteArray("\xff\xd8\xff\xe0\x00\x10JFIF\x00\xff\xd9", 14);
}

// Each source is posted to both tables. The engine must hold a blob of exactly those bytes, never
// NULL. The posting dataset must read it as non-null at the current row and through a bookmark,
// and so must a dataset opened afterwards.
void PlatformDbTest::emptyBytesAreStoredAsAZeroLengthValue()
{
    QFETCH(QString, from);
    QFETCH(QByteArray, bytes);
    // For the "value" rows the bytes go in as given.
    QByteArray read = bytes;
    if (from == "file") {
        // The bytes are written to a file and read back whole, so an empty file gives whatever
        // readAll returns for no data.
        const QString path = m_dir->filePath("thumbnail.jpg");
        QVERIFY(testsupport::writeFile(path, bytes));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        read = file.readAll();
    } else if (from == "stream") {
        QBuffer stream;
        stream.setData(bytes);
        QVERIFY(stream.open(QIODevice::ReadOnly));
        read = stream.readAll();
    }
    // Both tables have VID and IMG; the VID 'v' is the only row in each, so stored finds it.
    for (const QString table : {"FAVORITES", "HISTORY"}) {
        auto dataSet = openDataSet("SELECT * FROM " + table);
        dataSet->Append();
        dataSet->FieldByName("IMG").setAsBytes(read);
        dataSet->FieldByName("VID").setAsString("v");
        dataSet->Post();
        // Taken right after Post, this names the posted row so it can be read without moving.
        const Bookmark posted = dataSet->GetBookmark();
        // The engine holds a value of that length, never NULL ...
        const auto [type, value] = stored(table, "IMG", "v");
        QCOMPARE(type, QStringLiteral("blob"));
        QCOMPARE(value.toByteArray(), bytes);
        // ... and so do the dataset that posted it and one opened after it.
        QVERIFY(!dataSet->FieldByName("IMG").IsNull());
        QCOMPARE(dataSet->FieldValueAt(posted, "IMG").toByteArray(), bytes);
        QVERIFY(!dataSet->FieldValueAt(posted, "IMG").isNull());
        auto again = openDataSet("SELECT * FROM " + table);
        QVERIFY(!again->FieldByName("IMG").IsNull());
        QCOMPARE(again->FieldByName("IMG").AsBytes(), bytes);
    }
}

// value is what the engine must then hold: an int for valid text, and an invalid QVariant for the
// empty text, which stores NULL. Accepted text is an optional sign and ASCII digits, leading zeros
// allowed, within -2147483648 to 2147483647. Anything else is refused whole: blanks, separators, a
// decimal point, an exponent, hex, non-ASCII digits, a quote or a bare sign.
void PlatformDbTest::integerTextGoesInOrFailsNamingTheField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("value");   // invalid: the column is left without a value
    QTest::addColumn<bool>("valid");
    QTest::newRow("view count") << "1234" << QVariant(1234) << true;
    QTest::newRow("zero") << "0" << QVariant(0) << true;
    QTest::newRow("minus") << "-42" << QVariant(-42) << true;
    QTest::newRow("plus") << "+7" << QVariant(7) << true;
    QTest::newRow("leading zeros") << "007" << QVariant(7) << true;
    QTest::newRow("largest") << "2147483647" << QVariant(2147483647) << true;
    // Written as -2147483647 - 1 because the literal 2147483648 does not fit in int before it is
    // negated.
    QTest::newRow("smallest") << "-2147483648" << QVariant(int(-2147483647 - 1)) << true;
    QTest::newRow("empty") << "" << QVariant() << true;
    QTest::newRow("letter after digits") << "12a" << QVariant() << false;
    QTest::newRow("one above the largest") << "2147483648" << QVariant() << false;
    QTest::newRow("one below the smallest") << "-2147483649" << QVariant() << false;
    QTest::newRow("far too large") << "99999999999999999999" << QVariant() << false;
    QTest::newRow("thousands separator") << "12,345" << QVariant() << false;
    QTest::newRow("decimal point") << "12.0" << QVariant() << false;
    QTest::newRow("leading blank") << " 12" << QVariant() << false;
    QTest::newRow("trailing blank") << "12 " << QVariant() << false;
    QTest::newRow("exponent") << "1e3" << QVariant() << false;
    QTest::newRow("hexadecimal") << "0x1F" << QVariant() << false;
    QTest::newRow("sign alone") << "-" << QVariant() << false;
    QTest::newRow("full-width digits") << QStringLiteral("１２") << QVariant() << false;
    QTest::newRow("Arabic-Indic digit") << QStringLiteral("٣") << QVariant() << false;
    QTest::newRow("quote in the text") << "1'2" << QVariant() << false;
}

// HIT is first set to 5, so a refused text can be seen to leave the earlier value in place. Valid
// rows are posted and checked in the engine by typeof: integer for a number, null for the empty
// text.
void PlatformDbTest::integerTextGoesInOrFailsNamingTheField()
{
    QFETCH(QString, text);
    QFETCH(QVariant, value);
    QFETCH(bool, valid);
    auto fav = openDataSet("SELECT  * FROM [FAVORITES]");
    fav->Append();
    fav->FieldByName("VID").setAsString("v");
    fav->FieldByName("HIT").setAsInteger(5);
    // The dataset's own name of the field, whatever the caller wrote.
    const QString failure = failureOf([&] { fav->FieldByName("hit").setAsString(text); });
    if (!valid) {
        QCOMPARE(failure, "'" + text + "' is not a valid integer value for field 'HIT'");
        QCOMPARE(fav->FieldByName("HIT").AsInteger(), 5);   // the value set before stays
        return;
    }
    QCOMPARE(failure, QString());
    fav->Post();
    const auto [type, held] = stored("FAVORITES", "HIT", "v");
    QCOMPARE(type, value.isValid() ? QStringLiteral("integer") : QStringLiteral("null"));
    // toLongLong gives 0 for an invalid QVariant and for a NULL value alike, so NULL rows pass
    // here; the typeof check above tells them apart.
    QCOMPARE(held.toLongLong(), value.toLongLong());
    QCOMPARE(fav->FieldByName("HIT").IsNull(), !value.isValid());
    QCOMPARE(fav->FieldByName("HIT").AsString(), value.isValid() ? QString::number(value.toInt()) : QString());
}

// before rows are inserted with raw SQL before the dataset opens, and appended rows go through it.
// walk is the expected VID order: the snapshot in its SQL's order, then the appended rows in the
// order they were appended. The favorites row shows two appends with the same VID stay two rows.
void PlatformDbTest::walkTakesTheSnapshotThenTheAppendedRowsWithTheirIds_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("before");     // rows in the table when the dataset opens, oldest first
    QTest::addColumn<QStringList>("appended");   // rows appended through the open dataset, in order
    QTest::addColumn<QStringList>("walk");
    QTest::newRow("history: newest first, then this run's oldest first")
        << "SELECT  * FROM [HISTORY] ORDER BY ID DESC " << QStringList({"h1", "h2", "h3"}) << QStringList({"A", "B"})
        << QStringList({"h3", "h2", "h1", "A", "B"});
    QTest::newRow("favorites as the engine returns them")
        << "SELECT  * FROM [FAVORITES]" << QStringList({"f1", "f2"}) << QStringList({"A", "A", "B"})
        << QStringList({"f1", "f2", "A", "A", "B"});
    QTest::newRow("empty table") << "SELECT  * FROM [HISTORY] ORDER BY ID DESC " << QStringList()
                                 << QStringList({"A", "B", "C"}) << QStringList({"A", "B", "C"});
    QTest::newRow("nothing appended") << "SELECT  * FROM [HISTORY] ORDER BY ID DESC " << QStringList({"h1", "h2"})
                                      << QStringList() << QStringList({"h2", "h1"});
}

// The table comes from tableNameOf, so data rows name only the statement. Each appended row's ID
// is recorded right after its post. The walk then checks that every ID maps in the engine to the
// VID the dataset shows, that the appended rows come last with the recorded IDs, and that no ID
// repeats.
void PlatformDbTest::walkTakesTheSnapshotThenTheAppendedRowsWithTheirIds()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, before);
    QFETCH(QStringList, appended);
    QFETCH(QStringList, walk);
    const QString table = tableNameOf(sql);
    for (const QString &vid : before)
        m_db->Execute(QStringLiteral("INSERT INTO %1 (VID) VALUES ('%2')").arg(table, vid));
    auto dataSet = openDataSet(sql);
    QList<int> appendedIds;
    for (const QString &vid : appended) {
        dataSet->Append();
        dataSet->FieldByName("VID").setAsString(vid);
        dataSet->Post();
        QCOMPARE(dataSet->FieldByName("VID").AsString(), vid);   // standing on the new row
        appendedIds << dataSet->FieldByName("ID").AsInteger();
    }
    QCOMPARE(dataSet->RecordCount(), walk.size());

    // Each walked row carries the ID the engine gave it.
    QSqlQuery raw(m_db->database());
    QVERIFY(raw.exec(QStringLiteral("SELECT ID, VID FROM %1").arg(table)));
    QHash<int, QString> vidOfId;
    while (raw.next())
        vidOfId.insert(raw.value(0).toInt(), raw.value(1).toString());
    QStringList walked;
    QList<int> walkedIds;
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next()) {
        const int id = dataSet->FieldByName("ID").AsInteger();
        QCOMPARE(vidOfId.value(id), dataSet->FieldByName("VID").AsString());
        walked << dataSet->FieldByName("VID").AsString();
        walkedIds << id;
    }
    QCOMPARE(walked, walk);
    // mid skips the snapshot part: with three rows before and two appended, positions 3 and 4 of
    // the walk must carry the two recorded IDs.
    QCOMPARE(walkedIds.mid(before.size()), appendedIds);
    // A set as large as the list means no two walked rows share an ID.
    QCOMPARE(QSet<int>(walkedIds.begin(), walkedIds.end()).size(), walkedIds.size());
    if (!walk.isEmpty())
        QCOMPARE(dataSet->FieldByName("VID").AsString(), walk.last());   // the walk ends on the last row
}

// failure picks where the guarded append breaks: in an integer setter, at the engine's CHECK on
// posting, in BeforePost, on a lock held by m_db, or by the caller's own throw before posting.
// message is text the failure must contain.
void PlatformDbTest::appendedRowThatFailsIsCancelledAndNeverPostedLater_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("message");   // a part of the failure's text
    QTest::newRow("view count that is no integer") << "integer" << "'12a' is not a valid integer value for field 'HIT'";
    QTest::newRow("title longer than its column") << "size" << "CHECK constraint failed";
    QTest::newRow("refused before the post") << "before post" << "refused";
    QTest::newRow("database locked by another connection") << "locked" << "locked";
    QTest::newRow("thrown by the caller between append and post") << "caller" << "no picture";
}

// The dataset gets its own connection with a 200 ms wait, so the locked case fails quickly while
// m_db holds BEGIN EXCLUSIVE. In every case the throw leaves the AppendedRow scope without
// posting, and the row must be cancelled: the dataset is in Browse, only the pre-existing row
// remains, and a later Post stores nothing. A following guarded row must then carry none of the
// failed row's TITLE or IMG.
void PlatformDbTest::appendedRowThatFailsIsCancelledAndNeverPostedLater()
{
    QFETCH(QString, failure);
    QFETCH(QString, message);
    // The one row in the snapshot, which the dataset must be browsing after the failure.
    m_db->Execute("INSERT INTO FAVORITES (VID) VALUES ('stored')");
    // A connection of its own that waits briefly for a lock.
    Connection db;
    db.setBusyTimeoutMs(200);
    db.setConnectionString("Data Source=" + m_file);
    DataSet fav;
    fav.setConnection(&db);
    fav.setCommandText("SELECT  * FROM [FAVORITES]");
    fav.Open();
    if (failure == "before post")
        fav.BeforePost = [](DataSet &) { throw platform::core::Failure("refused"); };

    // The guard lives in the lambda body, so any throw unwinds through it before failureOf catches
    // the failure.
    const QString thrown = failureOf([&] {
        AppendedRow row(fav);
        fav.FieldByName("IMG").setAsBytes("\xff\xd8 picture");
        fav.FieldByName("TITLE").setAsString(failure == "size" ? QString(101, u't') : QStringLiteral("failed"));
        fav.FieldByName("VID").setAsString("failed");
        if (failure == "caller")
            throw platform::core::Failure("no picture");
        fav.FieldByName("HIT").setAsString(failure == "integer" ? QStringLiteral("12a") : QStringLiteral("3"));
        if (failure == "locked")
            m_db->Execute("BEGIN EXCLUSIVE");
        row.post();
    });
    if (failure == "locked")
        m_db->Execute("ROLLBACK");
    QVERIFY2(thrown.contains(message), qPrintable(thrown));

    // Cancelled: the dataset browses its snapshot again, and a post now has nothing to store.
    QCOMPARE(fav.state(), DataSet::State::Browse);
    QCOMPARE(fav.RecordCount(), 1);
    QCOMPARE(fav.FieldByName("VID").AsString(), QStringLiteral("stored"));
    // With nothing pending this must write nothing, as the stored list below proves.
    fav.Post();
    fav.BeforePost = {};
    QCOMPARE(storedVids("FAVORITES"), QStringList({"stored"}));

    // The next row holds its own values only, and is the one row added.
    {
        AppendedRow row(fav);
        fav.FieldByName("VID").setAsString("next");
        row.post();
    }
    QCOMPARE(fav.RecordCount(), 2);
    QCOMPARE(storedVids("FAVORITES"), QStringList({"stored", "next"}));
    // first is the engine's typeof; null shows the failed row's title and picture did not carry
    // over.
    QCOMPARE(stored("FAVORITES", "TITLE", "next").first, QStringLiteral("null"));
    QCOMPARE(stored("FAVORITES", "IMG", "next").first, QStringLiteral("null"));
    QStringList walked;
    for (fav.First(); !fav.Eof(); fav.Next())
        walked << fav.FieldByName("VID").AsString();
    QCOMPARE(walked, QStringList({"stored", "next"}));
}

// A guard's post throws instead of acting when its row was replaced, was already posted, or its
// dataset was destroyed or closed. Leaving scope does not cancel a row that replaced the guard's
// own, so the dataset is still in Insert after the first block.
void PlatformDbTest::appendedRowLeavesAnotherPendingRowAlone()
{
    auto fav = openDataSet("SELECT * FROM FAVORITES");
    {
        AppendedRow first(*fav);
        fav->FieldByName("VID").setAsString("dropped");
        // A second append drops the first row; the first guard must not cancel the row that replaced it,
        // nor post it as its own.
        fav->Append();
        fav->FieldByName("VID").setAsString("second");
        QCOMPARE(failureOf([&] { first.post(); }), QStringLiteral("The row is no longer in the dataset"));
    }
    QCOMPARE(fav->state(), DataSet::State::Insert);
    fav->Post();
    QCOMPARE(storedVids("FAVORITES"), QStringList({"second"}));

    // A row posted once is not posted again.
    {
        AppendedRow row(*fav);
        fav->FieldByName("VID").setAsString("third");
        row.post();
        QCOMPARE(failureOf([&] { row.post(); }), QStringLiteral("The row is no longer in the dataset"));
    }
    QCOMPARE(storedVids("FAVORITES"), QStringList({"second", "third"}));

    // A guard whose dataset went away, or was closed, has nothing to cancel and nothing to post.
    {
        auto history = openDataSet("SELECT * FROM HISTORY");
        AppendedRow row(*history);
        // The dataset is destroyed while its guard lives; post must report the closed message
        // rather than act on it.
        history.reset();
        QCOMPARE(failureOf([&] { row.post(); }), DataSet::ClosedMessage);
    }
    {
        AppendedRow row(*fav);
        fav->Close();
        QCOMPARE(failureOf([&] { row.post(); }), DataSet::ClosedMessage);
    }
    QVERIFY(!fav->Active());
    // Neither of the last two guards wrote anything.
    QCOMPARE(storedVids("HISTORY"), QStringList());
    QCOMPARE(storedVids("FAVORITES"), QStringList({"second", "third"}));
}

// fits tells whether the column's CHECK admits the text: TITLE takes 100 characters and refuses
// 101, VID takes 120 but not 10,000, and PIC took 10,000. Other rows cover quotes with statement
// text, placeholder marks that must be taken literally, control characters and non-ASCII letters.
void PlatformDbTest::textComesBackAsItWentInOrIsRefusedWhole_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fits");
    QString controls;
    // Starts at 1, so NUL is not among the control characters.
    for (char16_t c = 1; c < 32; ++c)
        controls += QChar(c);
    QTest::newRow("quotes and statements") << "TITLE" << "It's \"x\"'); DROP TABLE FAVORITES; --" << true;
    QTest::newRow("keywords and marks") << "VID" << "?1 :a @b $c SELECT * FROM [HISTORY] WHERE 1=1" << true;
    QTest::newRow("control characters") << "TITLE" << controls + QStringLiteral("\u007f\u0080\u00ff\ufffd") << true;
    QTest::newRow("Turkish and CJK") << "TITLE" << QStringLiteral("Şarkı Söyle İstanbul'da 東京") << true;
    // 100 characters that each take more than one byte in UTF-8; their acceptance shows the limit
    // counts characters, not bytes.
    QTest::newRow("title of 100") << "TITLE" << QString(100, u'\u011f') << true;
    QTest::newRow("title of 101") << "TITLE" << QString(101, u'a') << false;
    QTest::newRow("id of 120") << "VID" << QString(120, u'v') << true;
    QTest::newRow("id of 10,000") << "VID" << QString(10000, u'v') << false;
    QTest::newRow("address of 10,000") << "PIC" << QString(10000, u';') << true;
    QTest::newRow("empty") << "PIC" << QString() << true;
}

// Each text is posted inside a guard with a picture and, unless VID is the column under test, VID
// 'v'. A refused text must leave no row in the dataset and none in the table. An accepted one must
// read back unchanged from the dataset, from the engine with type text, and from a new dataset.
void PlatformDbTest::textComesBackAsItWentInOrIsRefusedWhole()
{
    QFETCH(QString, column);
    QFETCH(QString, text);
    QFETCH(bool, fits);
    auto fav = openDataSet("SELECT  * FROM [FAVORITES]");
    const QString failure = failureOf([&] {
        AppendedRow row(*fav);
        fav->FieldByName("IMG").setAsBytes("\xff\xd8");
        if (column != "VID")
            fav->FieldByName("VID").setAsString("v");
        fav->FieldByName(column).setAsString(text);
        row.post();
    });
    if (!fits) {
        QVERIFY2(failure.contains("CHECK constraint failed"), qPrintable(failure));
        QCOMPARE(fav->RecordCount(), 0);
        QCOMPARE(storedVids("FAVORITES"), QStringList());
        return;
    }
    QCOMPARE(failure, QString());
    QCOMPARE(fav->FieldByName(column).AsString(), text);
    QSqlQuery raw(m_db->database());
    QVERIFY(raw.exec(QStringLiteral("SELECT typeof(%1), %1 FROM FAVORITES").arg(column)) && raw.next());
    // Empty text is stored as text, not NULL.
    QCOMPARE(raw.value(0).toString(), QStringLiteral("text"));   // the empty text too is a value
    QCOMPARE(raw.value(1).toString(), text);
    auto again = openDataSet("SELECT  * FROM [FAVORITES]");
    QCOMPARE(again->FieldByName(column).AsString(), text);
    QCOMPARE(again->RecordCount(), 1);
}

// Bookmarks taken during a walk read any row's fields without moving the current row, which stays
// b after reading the third and first rows. A bookmark of a cancelled pending row fails even when
// a new pending row stands where it was. Reopening makes earlier bookmarks stale, and a default
// Bookmark reads nothing.
void PlatformDbTest::bookmarkReadsWithoutMovingAndGoesStale()
{
    m_db->Execute("INSERT INTO FAVORITES (VID, IMG) VALUES ('a', x'01'), ('b', x'02'), ('c', x'03')");
    auto fav = openDataSet("SELECT * FROM FAVORITES ORDER BY ID");
    QList<Bookmark> marks;
    for (fav->First(); !fav->Eof(); fav->Next())
        marks << fav->GetBookmark();
    fav->First();
    fav->Next();
    // The third bookmark is row c, whose picture was inserted as the single byte 03.
    QCOMPARE(fav->FieldValueAt(marks[2], "IMG").toByteArray(), QByteArray("\x03"));
    QCOMPARE(fav->FieldValueAt(marks[0], "VID").toString(), QStringLiteral("a"));
    QCOMPARE(fav->FieldByName("VID").AsString(), QStringLiteral("b"));   // not moved
    QVERIFY(!fav->Eof());

    fav->Append();
    const Bookmark pending = fav->GetBookmark();
    fav->Cancel();
    fav->Append();   // a new row in the same place must not answer for the cancelled one
    QVERIFY(!failureOf([&] { fav->FieldValueAt(pending, "VID"); }).isEmpty());
    fav->Cancel();

    fav->Close();
    fav->Open();
    QVERIFY(!failureOf([&] { fav->FieldValueAt(marks[0], "VID"); }).isEmpty());
    QVERIFY(!failureOf([&] { fav->FieldValueAt(Bookmark{}, "VID"); }).isEmpty());
}

// Two datasets whose first rows sit at the same position give bookmarks that each read only in
// their own dataset. A bookmark from a destroyed dataset fails in a new dataset over the same
// rows.
void PlatformDbTest::bookmarkNeverReadsAnotherDataSet()
{
    m_db->Execute("INSERT INTO HISTORY (VID) VALUES ('h1'), ('h2')");
    m_db->Execute("INSERT INTO FAVORITES (VID) VALUES ('f1'), ('f2')");
    auto history = openDataSet("SELECT * FROM HISTORY ORDER BY ID");
    auto favorites = openDataSet("SELECT * FROM FAVORITES ORDER BY ID");
    // Both hold their first row at the same place; each bookmark reads only in its own dataset.
    const Bookmark historyFirst = history->GetBookmark();
    const Bookmark favoritesFirst = favorites->GetBookmark();
    QCOMPARE(history->FieldValueAt(historyFirst, "VID").toString(), QStringLiteral("h1"));
    QCOMPARE(favorites->FieldValueAt(favoritesFirst, "VID").toString(), QStringLiteral("f1"));
    QVERIFY(!failureOf([&] { favorites->FieldValueAt(historyFirst, "VID"); }).isEmpty());
    QVERIFY(!failureOf([&] { history->FieldValueAt(favoritesFirst, "VID"); }).isEmpty());

    // Nor does a bookmark of a dataset that is gone read a row of a dataset opened after it.
    history->Next();
    const Bookmark gone = history->GetBookmark();
    history.reset();
    auto again = openDataSet("SELECT * FROM HISTORY ORDER BY ID");
    QVERIFY(!failureOf([&] { again->FieldValueAt(gone, "VID"); }).isEmpty());
}

// Events in order: BeforeOpen, AfterOpen, then three AfterScroll from the open, Next and Append.
// BeforePost comes before the write and is followed by no AfterScroll, and AfterClose comes last.
void PlatformDbTest::baseEventsFire()
{
    m_db->Execute("INSERT INTO HISTORY (VID) VALUES ('a'), ('b')");
    QStringList events;
    DataSet history;
    history.setConnection(m_db.get());
    history.setCommandText("SELECT * FROM HISTORY");
    history.BeforeOpen = [&](DataSet &) { events << "BeforeOpen"; };
    history.AfterOpen = [&](DataSet &) { events << "AfterOpen"; };
    history.AfterScroll = [&](DataSet &) { events << "AfterScroll"; };
    history.AfterClose = [&](DataSet &) { events << "AfterClose"; };
    history.BeforePost = [&](DataSet &) { events << "BeforePost"; };
    history.Open();
    history.Next();
    history.Append();
    history.Post();
    history.Close();
    QCOMPARE(events, QStringList({"BeforeOpen", "AfterOpen", "AfterScroll", "AfterScroll", "AfterScroll",
                                  "BeforePost", "AfterClose"}));
}

// An empty snapshot is at Eof and its fields read as null. Rows inserted after Open stay unseen
// until the dataset is reopened. With one row, Next reaches Eof, yet the fields still read that
// row.
void PlatformDbTest::navigationWalksTheSnapshot()
{
    auto history = openDataSet("SELECT * FROM HISTORY");
    QVERIFY(history->Eof());
    QVERIFY(history->IsEmpty());
    QVERIFY(history->FieldByName("VID").IsNull());   // no row: fields read as null
    m_db->Execute("INSERT INTO HISTORY (VID) VALUES ('a')");
    QCOMPARE(history->RecordCount(), 0);   // a snapshot: rows written since are not seen
    history->Close();
    history->Open();
    QCOMPARE(history->RecordCount(), 1);
    QVERIFY(!history->Eof());
    history->Next();
    QVERIFY(history->Eof());
    QCOMPARE(history->FieldByName("VID").AsString(), QStringLiteral("a"));
}

// For a plain SELECT * over its own table, the plan spells the columns out in declared order with
// each BLOB as length(...). It keeps the original spacing, clauses and trailing text, and the
// table name matches regardless of case.
void PlatformDbTest::deferredReadPlan_data()
{
    QTest::addColumn<QString>("sql");           // as the engine runs it
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("declaration");   // the table's
    QTest::addColumn<QString>("statement");     // what the open runs instead; empty: the rows are read whole

    const QString favorites = QStringLiteral(
        "ID INTEGER PRIMARY KEY AUTOINCREMENT, TITLE VARCHAR(100), VID VARCHAR(120), HIT INTEGER, PIC TEXT, IMG BLOB");
    // A raw string, so the double-quoted names need no escaping.
    const QString columns = QStringLiteral(R"("ID", "TITLE", "VID", "HIT", "PIC", length("IMG"))");
    QTest::newRow("favorites") << "SELECT  * FROM [FAVORITES]" << "FAVORITES" << favorites
                               << "SELECT  " + columns + " FROM [FAVORITES]";
    QTest::newRow("history, newest first")
        << "SELECT  * FROM [HISTORY] ORDER BY ID DESC " << "HISTORY"
        << "ID INTEGER PRIMARY KEY AUTOINCREMENT, TITLE VARCHAR(100), VID VARCHAR(120), IMG BLOB, DATE DATETIME"
        << R"(SELECT  "ID", "TITLE", "VID", length("IMG"), "DATE" FROM [HISTORY] ORDER BY ID DESC )";
    QTest::newRow("conditions, order by name, limit")
        << "select * from favorites WHERE VID <> 'x' ORDER BY IMG, ID DESC\nLIMIT 5" << "FAVORITES" << favorites
        << "select " + columns + " from favorites WHERE VID <> 'x' ORDER BY IMG, ID DESC\nLIMIT 5";
    // "favorites" is given lower-case against a FAVORITES in the statement, so the match ignores
    // case.
    QTest::newRow("quoted name") << R"(SELECT * FROM "FAVORITES";)" << "favorites" << favorites
                                 << "SELECT " + columns + R"( FROM "FAVORITES";)";

    // The rows are not (only) the table's, or spelling "*" out would change them or their order.
    QTest::newRow("columns chosen") << "SELECT ID, IMG FROM FAVORITES" << "FAVORITES" << favorites << "";
    // ORDER BY 6 sorts by the sixth column; with IMG replaced by its length it would sort by
    // length instead.
    QTest::newRow("order by position") << "SELECT * FROM FAVORITES ORDER BY 6" << "FAVORITES" << favorites << "";
    QTest::newRow("order by a later position")
        << "SELECT * FROM FAVORITES ORDER BY ID, (6) LIMIT 3" << "FAVORITES" << favorites << "";
    QTest::newRow("two tables") << "SELECT * FROM FAVORITES, HISTORY" << "FAVORITES" << favorites << "";
    QTest::newRow("join") << "SELECT * FROM FAVORITES JOIN HISTORY USING (ID)" << "FAVORITES" << favorites << "";
    QTest::newRow("alias") << "SELECT * FROM FAVORITES f WHERE f.ID > 1" << "FAVORITES" << favorites << "";
    QTest::newRow("union") << "SELECT * FROM FAVORITES WHERE ID < 3 UNION ALL SELECT * FROM OTHER" << "FAVORITES"
                           << favorites << "";
    QTest::newRow("groups") << "SELECT * FROM FAVORITES WHERE 1 GROUP BY VID" << "FAVORITES" << favorites << "";
    QTest::newRow("another table than its own") << "SELECT * FROM HISTORY" << "FAVORITES" << favorites << "";
    QTest::newRow("a second statement") << "SELECT * FROM FAVORITES; DELETE FROM FAVORITES" << "FAVORITES"
                                        << favorites << "";
    // The table's counter does not name a row for good, or there is nothing to leave.
    QTest::newRow("counter reused") << "SELECT * FROM T" << "T" << "ID INTEGER PRIMARY KEY, IMG BLOB" << "";
    // Declared INT rather than INTEGER, the key is not the engine's row number.
    QTest::newRow("key not the row's number")
        << "SELECT * FROM T" << "T" << "ID INT PRIMARY KEY, IMG BLOB" << "";
    QTest::newRow("no binary column") << "SELECT * FROM T" << "T"
                                      << "ID INTEGER PRIMARY KEY AUTOINCREMENT, PIC TEXT" << "";
}

// Which statements leave their binary columns for later, and what the open then runs: the columns of "*" in their
// order, each binary one as its length.
void PlatformDbTest::deferredReadPlan()
{
    QFETCH(QString, sql);
    QFETCH(QString, table);
    QFETCH(QString, declaration);
    QFETCH(QString, statement);
    // IF NOT EXISTS keeps the schema's own FAVORITES and HISTORY, so the given declaration only
    // creates T.
    m_db->Execute(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(table, declaration));
    const QSqlDatabase db = m_db->database();
    const std::optional<DeferredRead> plan =
        planDeferredRead(sql, table, tableColumns(db, table), countsWithoutReuse(db, table));
    // An empty expected statement stands for no plan at all.
    QCOMPARE(plan ? plan->statement : QString(), statement);
    if (!plan)
        return;
    // ID is the first column in every declaration here, hence key index 0.
    QCOMPARE(plan->keyColumn, 0);
    QSqlQuery whole(db);
    // LIMIT 0 yields the column names of SELECT * without reading any row.
    QVERIFY(whole.exec(QStringLiteral("SELECT * FROM [%1] LIMIT 0").arg(table)));
    QCOMPARE(int(plan->names.size()), whole.record().count());
    for (int i = 0; i < whole.record().count(); ++i)
        QCOMPARE(plan->names[i], whole.record().fieldName(i));
    QSqlQuery deferred(db);
    // The planned statement must also run on the engine, not merely read right.
    QVERIFY2(deferred.exec(plan->statement), qPrintable(deferred.lastError().text()));
}

// deferred tells whether the open leaves pictures in the file; only the AUTOINCREMENT counter
// allows it.
void PlatformDbTest::binaryValuesAreReadAtFirstUseFromTheirOwnRow_data()
{
    QTest::addColumn<QString>("declaration");
    QTest::addColumn<bool>("deferred");
    QTest::newRow("counter never reused: pictures read at their first use")
        << "ID INTEGER PRIMARY KEY AUTOINCREMENT, VID TEXT, IMG BLOB" << true;
    QTest::newRow("counter that may be reused: pictures read at the open")
        << "ID INTEGER PRIMARY KEY, VID TEXT, IMG BLOB" << false;
}

// The file changes under an open dataset. A picture that the open left in the file is read from its own row when
// it is first used, and held from then on; one whose row is gone reads as an error, never as another row's, even
// when a new row took the gone row's number. Texts, empty and missing pictures, pictures already used and rows
// posted through the dataset keep what the dataset held.
void PlatformDbTest::binaryValuesAreReadAtFirstUseFromTheirOwnRow()
{
    // Five rows are bookmarked and a sixth is posted, and only the first row's picture is used
    // before the file changes. Rows with ID up to 4 are then rewritten, 'gone' and 'posted' are
    // deleted, and two newcomers are inserted.
    QFETCH(QString, declaration);
    QFETCH(bool, deferred);
    m_db->Execute(QStringLiteral("CREATE TABLE PICS (%1)").arg(declaration));
    // IDs 1 to 5 go to used, changed, empty, none and gone; the posted row below takes 6.
    m_db->Execute("INSERT INTO PICS (VID, IMG) VALUES ('used', x'01'), ('changed', x'02'), ('empty', x''), "
                  "('none', NULL), ('gone', x'05')");
    auto pics = openDataSet("SELECT  * FROM [PICS]");
    QList<Bookmark> marks;
    for (pics->First(); !pics->Eof(); pics->Next())
        marks << pics->GetBookmark();
    QCOMPARE(marks.size(), 5);
    pics->Append();
    pics->FieldByName("VID").setAsString("posted");
    pics->FieldByName("IMG").setAsBytes("\x06");
    pics->Post();
    const Bookmark posted = pics->GetBookmark();
    pics->First();
    // Reading the first row's picture now holds it in the dataset before the file changes.
    QCOMPARE(pics->FieldByName("IMG").AsBytes(), QByteArray("\x01"));   // the current row's, used now

    // Touches used, changed, empty and none, IDs 1 to 4.
    m_db->Execute("UPDATE PICS SET IMG = x'AA', VID = 'renamed' WHERE ID <= 4");
    m_db->Execute("DELETE FROM PICS WHERE VID IN ('gone', 'posted')");
    // Without AUTOINCREMENT the new rows take the numbers of the two deleted last.
    m_db->Execute("INSERT INTO PICS (VID, IMG) VALUES ('newcomer', x'BB'), ('newcomer2', x'CC')");

    // used was read before the change and keeps 01. changed reads AA when deferred, read now from
    // its own row, but 02 when read at open; its VID keeps the value held since the open.
    QCOMPARE(pics->FieldValueAt(marks[0], "IMG").toByteArray(), QByteArray("\x01"));
    QCOMPARE(pics->FieldValueAt(marks[1], "IMG").toByteArray(), QByteArray(deferred ? "\xAA" : "\x02"));
    QCOMPARE(pics->FieldValueAt(marks[1], "VID").toString(), QStringLiteral("changed"));
    // Rows 3 and 4 now hold AA in the file, yet keep the empty value and the NULL the open saw.
    QCOMPARE(pics->FieldValueAt(marks[2], "IMG").toByteArray(), QByteArray(""));
    QVERIFY(!pics->FieldValueAt(marks[2], "IMG").isNull());
    QVERIFY(pics->FieldValueAt(marks[3], "IMG").isNull());
    // The posted row is gone from the file but keeps the picture posted through the dataset.
    QCOMPARE(pics->FieldValueAt(posted, "IMG").toByteArray(), QByteArray("\x06"));
    if (deferred) {
        // With AUTOINCREMENT the newcomers take 7 and 8, so row 5 is absent and reading its
        // picture fails instead of returning a newcomer's.
        QCOMPARE(failureOf([&] { pics->FieldValueAt(marks[4], "IMG"); }),
                 QStringLiteral("The row is no longer in the database"));
        // Four steps from the first row reach the fifth, gone.
        pics->Next();
        pics->Next();
        pics->Next();
        pics->Next();
        QCOMPARE(pics->FieldByName("VID").AsString(), QStringLiteral("gone"));
        QCOMPARE(failureOf([&] { pics->FieldByName("IMG").AsBytes(); }),
                 QStringLiteral("The row is no longer in the database"));
        QCOMPARE(pics->FieldByName("VID").AsString(), QStringLiteral("gone"));   // the row itself still listed
    } else {
        // Read at open, the picture is still there although its row was deleted.
        QCOMPARE(pics->FieldValueAt(marks[4], "IMG").toByteArray(), QByteArray("\x05"));
    }
    // Once read, a picture stays as it was read.
    m_db->Execute("UPDATE PICS SET IMG = x'FF'");
    // marks[1] was read above, so the FF written since does not reach it.
    QCOMPARE(pics->FieldValueAt(marks[1], "IMG").toByteArray(), QByteArray(deferred ? "\xAA" : "\x02"));

    // A new open holds the file as it is now, in its rows' order.
    pics->Close();
    // The reopen sees IDs 1 to 4 renamed, then the two newcomers, every picture FF after the last
    // update.
    pics->Open();
    QStringList vids;
    QList<QByteArray> images;
    for (pics->First(); !pics->Eof(); pics->Next()) {
        vids << pics->FieldByName("VID").AsString();
        images << pics->FieldByName("IMG").AsBytes();
    }
    QCOMPARE(vids, QStringList({"renamed", "renamed", "renamed", "renamed", "newcomer", "newcomer2"}));
    QCOMPARE(images, QList<QByteArray>(6, QByteArray("\xFF")));
}

// Reading a picture left in the file fails at once while another program holds the file locked, instead of waiting
// for the lock, and leaves the connection's own wait as it was.
void PlatformDbTest::deferredReadNeverWaitsForAnotherLock()
{
    m_db->Execute("INSERT INTO FAVORITES (VID, IMG) VALUES ('a', x'01')");
    m_db->Close();
    // The wait is set while closed and takes effect with the following Open.
    m_db->setBusyTimeoutMs(4000);
    m_db->Open();
    // FAVORITES has an AUTOINCREMENT counter, so this open leaves IMG in the file.
    auto fav = openDataSet("SELECT  * FROM [FAVORITES]");
    Connection other;
    other.setConnectionString("Data Source=" + m_file);
    other.Open();
    other.Execute("BEGIN EXCLUSIVE");
    other.Execute("UPDATE FAVORITES SET TITLE = 'x'");

    QElapsedTimer timer;
    timer.start();
    QVERIFY(failureOf([&] { fav->FieldByName("IMG").AsBytes(); }).contains("locked"));
    QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
    QSqlQuery wait(m_db->database());
    QVERIFY(wait.exec("PRAGMA busy_timeout") && wait.next());
    QCOMPARE(wait.value(0).toInt(), 4000);

    other.Execute("ROLLBACK");
    // The failed read held nothing, so this use reads the row again.
    QCOMPARE(fav->FieldByName("IMG").AsBytes(), QByteArray("\x01"));   // the next use reads it
}

// Runs the tests without a GUI application object; the .moc include supplies the meta-object code
// for the Q_OBJECT class defined in this .cpp file.
QTEST_GUILESS_MAIN(PlatformDbTest)
#include "tst_platform_db.moc"
