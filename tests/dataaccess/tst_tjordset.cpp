/*
 * Runs TJorDSet against a database file made from the schema in each test's temporary root, with
 * the log fixture in place so the error and operation logs can be read back. init builds the
 * fixture, the database and a HISTORY dataset ordered by descending ID. cleanup releases them from
 * last to first, so the dataset goes before its connection and the fixture restores the drive root
 * at the end. The tests cover which hooks fire, how the command text is built, kept or dropped,
 * which failures are logged, when pictures are read, which table a post goes to, and what the
 * operation log holds.
 */
#include "logfixture.h"

#include "data/schemafile.h"
#include "dataaccess/tjordb.h"
#include "dataaccess/tjordset.h"
#include "platform/core/failure.h"
#include "tests/support/failuretext.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QtTest>

#include <memory>

using testsupport::failureOf;
using testsupport::readFile;

class TJorDSetTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void hooksThatFireAndThoseThatDoNot();
    void commandTextKeptOnlyWithKTemizle();
    void beforeOpenFailureIsLoggedAndOpenGoesOn();
    void openFailureOfTheDatabaseIsNotLogged();
    void adoTextIsExpandedAndClearedOnClose();
    void topWithOrderLimitsRowsWhileTextKeepsTop();
    void picturesOfWholeRowsAreReadAtFirstUse_data();
    void picturesOfWholeRowsAreReadAtFirstUse();
    void quotedTitleRoundTripsThroughAppendAndPost();
    void postsIntoItsOwnTable_data();
    void postsIntoItsOwnTable();
    void noOperationLogWithoutKLogTut();
    void operationLogHoldsTheLatestPostOnly();
    void failingBeforePostStillLeavesTheRecordInTheLog();

private:
    // Declared in the order init builds them; cleanup resets them from last to first.
    std::unique_ptr<LogFixture> m_logs;
    std::unique_ptr<TJORDB> m_db;
    std::unique_ptr<TJorDSet> m_hist;

    void addHistoryRows(int count);
    // An open dataset over a new table T with a required text column N, writing the operation log.
    std::unique_ptr<TJorDSet> loggedTable();
};

void TJorDSetTest::init()
{
    m_logs = std::make_unique<LogFixture>();
    const QString file = m_logs->root.filePath("varnelo.mdb");
    // Each test gets a new database file, so no rows carry over from one test to the next.
    QVERIFY(data::createDatabase(data::schemaPath(), file));
    m_db = std::make_unique<TJORDB>();
    m_db->setConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=" + file
                              + ";Mode=Share Deny None;Extended Properties=\"\";Jet OLEDB:Engine Type=5");
    m_db->setConnected(true);
    m_hist = std::make_unique<TJorDSet>();
    m_hist->setConnection(m_db.get());
    m_hist->KFrom = "HISTORY";
    // Newest row first, which the row checks in the open and picture tests rely on.
    m_hist->KOrder = "ID DESC";
}

void TJorDSetTest::cleanup()
{
    m_hist.reset();
    m_db.reset();
    m_logs.reset();
}

void TJorDSetTest::addHistoryRows(int count)
{
    for (int i = 1; i <= count; ++i)
        m_db->Execute(QStringLiteral("INSERT INTO HISTORY (VID) VALUES ('v%1')").arg(i));
}

std::unique_ptr<TJorDSet> TJorDSetTest::loggedTable()
{
    // N is NOT NULL, so it is the required field that the operation log writes under its key
    // section.
    m_db->Execute("CREATE TABLE T (ID INTEGER PRIMARY KEY AUTOINCREMENT, N VARCHAR(10) NOT NULL, V INTEGER)");
    auto t = std::make_unique<TJorDSet>();
    t->setConnection(m_db.get());
    t->KFrom = "T";
    t->KLogTut = true;
    // Returned already open, so callers can go straight to Append.
    t->Open();
    return t;
}

void TJorDSetTest::hooksThatFireAndThoseThatDoNot()
{
    addHistoryRows(2);
    QStringList events;
    m_hist->BeforeOpen = [&](platform::db::DataSet &) { events << "BeforeOpen"; };
    m_hist->AfterOpen = [&](platform::db::DataSet &) { events << "AfterOpen"; };
    m_hist->AfterScroll = [&](platform::db::DataSet &) { events << "AfterScroll"; };
    m_hist->AfterClose = [&](platform::db::DataSet &) { events << "AfterClose"; };
    m_hist->BeforePost = [&](platform::db::DataSet &) { events << "BeforePost"; };
    m_hist->Open();
    QCOMPARE(events, QStringList({"BeforeOpen"}));   // no AfterOpen, no opening AfterScroll
    QVERIFY(!m_hist->ControlsDisabled());
    // With rows v1 and v2 and descending order, the first row is v2.
    QCOMPARE(m_hist->FieldByName("VID").AsString(), QStringLiteral("v2"));
    m_hist->Next();
    m_hist->Append();
    m_hist->Post();
    m_hist->Close();
    // The moves after the open fire AfterScroll twice between them, the post fires BeforePost and
    // the close AfterClose, while AfterOpen never fires.
    QCOMPARE(events, QStringList({"BeforeOpen", "AfterScroll", "AfterScroll", "BeforePost", "AfterClose"}));
    QVERIFY(!QDir(m_logs->base()).exists());   // nothing logged
}

void TJorDSetTest::commandTextKeptOnlyWithKTemizle()
{
    m_hist->Open();
    m_hist->Close();
    // By default a close empties the built text.
    QCOMPARE(m_hist->CommandText(), QString());
    m_hist->KTemizle = true;
    m_hist->Open();
    m_hist->Close();
    // With KTemizle set, the built text survives the close.
    QCOMPARE(m_hist->CommandText(), QStringLiteral("SELECT  * FROM [HISTORY] ORDER BY ID DESC "));
}

void TJorDSetTest::beforeOpenFailureIsLoggedAndOpenGoesOn()
{
    addHistoryRows(2);
    // A Failure thrown from BeforeOpen does not stop the open.
    m_hist->BeforeOpen = [](platform::db::DataSet &) { throw platform::core::Failure("refused"); };
    m_hist->Open();
    QVERIFY(m_hist->Active());
    QCOMPARE(m_hist->RecordCount(), 2);
    QVERIFY(!m_hist->ControlsDisabled());
    const QByteArray text = "SELECT  * FROM [HISTORY] ORDER BY ID DESC ";
    // The entry holds the command text twice, joined by an escaped carriage return, and not the
    // failure's message.
    QCOMPARE(readFile(m_logs->errorLog()),
             "[07.03.2008]\r\n14:03:07 : " + QString::fromUtf8("Kullanıcı").toUtf8() + "=" + text + "\\r" + text
                 + "\r\n");

    // A handler that changes the text before failing wins: the open runs its text.
    m_hist->Close();
    m_hist->BeforeOpen = [](platform::db::DataSet &d) {
        d.setCommandText("SELECT * FROM HISTORY WHERE VID='v1'");
        throw platform::core::Failure("refused");
    };
    m_hist->Open();
    // The handler's WHERE keeps only v1, so a single row shows that its text was the one run.
    QCOMPARE(m_hist->RecordCount(), 1);
}

void TJorDSetTest::openFailureOfTheDatabaseIsNotLogged()
{
    TJorDSet nope;
    nope.setConnection(m_db.get());
    nope.KFrom = "NOPE";
    // A failure from the database itself reaches the caller instead of being swallowed.
    QVERIFY(failureOf([&] { nope.Open(); }).contains("no such table"));
    QVERIFY(!nope.Active());
    // The built text stays in place after the failed open.
    QCOMPARE(nope.CommandText(), QStringLiteral("SELECT  * FROM [NOPE]"));
    // Unlike a failing BeforeOpen, this failure writes no error log.
    QVERIFY(!QDir(m_logs->base()).exists());
}

void TJorDSetTest::adoTextIsExpandedAndClearedOnClose()
{
    // Two rows, so that the expanded filter has one to match and one to skip.
    m_db->Execute("INSERT INTO HISTORY (VID) VALUES ('001'), ('002')");
    TJorDSet ado;
    ado.setConnection(m_db.get());
    ado.KAdo = true;
    // KFrom names another table, yet the text as written decides the rows.
    ado.KFrom = "FAVORITES";
    ado.setCommandText("SELECT * FROM HISTORY WHERE VID='{^Garson^}'");
    ado.Open();
    // The Garson macro expands to the same value as in the macro tests.
    QCOMPARE(ado.CommandText(), QStringLiteral("SELECT * FROM HISTORY WHERE VID='001'"));
    QCOMPARE(ado.RecordCount(), 1);
    ado.Close();
    QVERIFY(!failureOf([&] { ado.Open(); }).isEmpty());   // the text went with the close
    QVERIFY(!ado.Active());
}

void TJorDSetTest::topWithOrderLimitsRowsWhileTextKeepsTop()
{
    addHistoryRows(3);
    // The text keeps TOP 2, and the open returns the two newest rows.
    m_hist->KTop = 2;
    m_hist->Open();
    QCOMPARE(m_hist->CommandText(), QStringLiteral("SELECT TOP 2  * FROM [HISTORY] ORDER BY ID DESC "));
    QCOMPARE(m_hist->RecordCount(), 2);
    QCOMPARE(m_hist->FieldByName("VID").AsString(), QStringLiteral("v3"));
    m_hist->Next();
    QCOMPARE(m_hist->FieldByName("VID").AsString(), QStringLiteral("v2"));
}

void TJorDSetTest::picturesOfWholeRowsAreReadAtFirstUse_data()
{
    QTest::addColumn<int>("top");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("select");
    QTest::addColumn<QString>("adoText");   // taken as written when not empty
    QTest::addColumn<QStringList>("vids");
    // True where the pictures are read from the file at first use, so the later update shows in
    // them; false where they came with the rows at the open.
    QTest::addColumn<bool>("readAtFirstUse");
    QTest::newRow("the history as the window opens it") << 0 << "" << "" << "" << QStringList({"v3", "v2", "v1"})
                                                         << true;
    QTest::newRow("top and a condition") << 2 << "VID <> 'v2'" << "" << "" << QStringList({"v3", "v1"}) << true;
    QTest::newRow("a text taken as written") << 0 << "" << "" << "SELECT * FROM HISTORY WHERE VID > 'v1' ORDER BY ID"
                                             << QStringList({"v2", "v3"}) << true;
    QTest::newRow("chosen columns: read at the open") << 0 << "" << "ID, VID, IMG" << ""
                                                      << QStringList({"v3", "v2", "v1"}) << false;
    QTest::newRow("order by position: read at the open")
        << 0 << "" << "" << "SELECT * FROM HISTORY ORDER BY 4 DESC, 1" << QStringList({"v3", "v2", "v1"}) << false;
}

// The pictures of a dataset that reads whole rows of its table are read from the file when first used, in the
// order and the rows that its text selects; any other text reads them with its rows at the open.
void TJorDSetTest::picturesOfWholeRowsAreReadAtFirstUse()
{
    QFETCH(int, top);
    QFETCH(QString, where);
    QFETCH(QString, select);
    QFETCH(QString, adoText);
    QFETCH(QStringList, vids);
    QFETCH(bool, readAtFirstUse);
    // Each row's picture is a single byte matching the row's digit.
    m_db->Execute("INSERT INTO HISTORY (VID, IMG) VALUES ('v1', x'01'), ('v2', x'02'), ('v3', x'03')");
    m_hist->KTop = top;
    m_hist->KWhere = where;
    m_hist->KSelect = select;
    m_hist->KAdo = !adoText.isEmpty();
    m_hist->setCommandText(adoText);
    m_hist->Open();
    // After the open, a 0xAA byte is put before every picture, so a picture read at first use
    // carries it and one read at the open does not.
    m_db->Execute("UPDATE HISTORY SET IMG = CAST(x'AA' || IMG AS BLOB)");
    QStringList walked;
    QList<QByteArray> pictures;
    for (m_hist->First(); !m_hist->Eof(); m_hist->Next()) {
        walked << m_hist->FieldByName("VID").AsString();
        pictures << m_hist->FieldByName("IMG").AsBytes();
    }
    QCOMPARE(walked, vids);
    for (int i = 0; i < vids.size(); ++i) {
        // Builds the expected byte from the last digit of the VID, so v3 gives the hex text 03 and
        // the byte 3.
        const QByteArray own = QByteArray::fromHex(vids[i].right(1).toLatin1().prepend('0'));
        QCOMPARE(pictures[i], readAtFirstUse ? "\xAA" + own : own);
    }
}

void TJorDSetTest::quotedTitleRoundTripsThroughAppendAndPost()
{
    TJorDSet fav;
    fav.setConnection(m_db.get());
    fav.KFrom = "FAVORITES";
    fav.Open();
    // The title holds both kinds of quote, brackets, a semicolon and a comment marker, and comes
    // back unchanged.
    const QString title = QStringLiteral("Say \"hi\" to O'Brien's [cat]; --");
    fav.Append();
    fav.FieldByName("IMG").setAsBytes("jpeg");
    fav.FieldByName("TITLE").setAsString(title);
    fav.FieldByName("VID").setAsString("dQw4w9WgXcQ");
    fav.FieldByName("HIT").setAsString("12");
    fav.FieldByName("PIC").setAsString("http://host/t.jpg");
    fav.Post();
    // After the post the row holds the ID that the table assigned.
    QVERIFY(fav.FieldByName("ID").AsInteger() > 0);
    fav.Close();
    fav.Open();
    QCOMPARE(fav.RecordCount(), 1);
    QCOMPARE(fav.FieldByName("TITLE").AsString(), title);
    // HIT was set as text and reads back as an integer.
    QCOMPARE(fav.FieldByName("HIT").AsInteger(), 12);
    QCOMPARE(fav.FieldByName("IMG").AsBytes(), QByteArray("jpeg"));
}

void TJorDSetTest::postsIntoItsOwnTable_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("select");
    QTest::addColumn<bool>("ado");
    QTest::addColumn<QString>("commandText");

    // The subquery and the quoted FROM in the column list name another table, yet the post goes
    // into the KFrom table.
    QTest::newRow("subquery in the column list")
        << "FAVORITES" << "*, (SELECT COUNT(*) FROM HISTORY) AS N" << false << "";
    QTest::newRow("quoted FROM in the column list")
        << "FAVORITES" << "'x FROM HISTORY' AS S, *" << false << "";
    // With KAdo set the post follows the table named in the text, even when KFrom names another.
    QTest::newRow("text as written, table from the text")
        << "" << "" << true << "SELECT * FROM [FAVORITES]";
    QTest::newRow("text as written, a stale KFrom ignored")
        << "HISTORY" << "" << true << "SELECT * FROM FAVORITES WHERE 1=1";
}

void TJorDSetTest::postsIntoItsOwnTable()
{
    QFETCH(QString, from);
    QFETCH(QString, select);
    QFETCH(bool, ado);
    QFETCH(QString, commandText);

    TJorDSet d;
    d.setConnection(m_db.get());
    d.KFrom = from;
    d.KSelect = select;
    d.KAdo = ado;
    d.setCommandText(commandText);
    d.Open();
    // The columns are read as the table declares them.
    QCOMPARE(d.FieldByName("ID").DataType(), platform::db::FieldKind::AutoInc);
    QCOMPARE(d.FieldByName("PIC").DataType(), platform::db::FieldKind::WideMemo);
    d.Append();
    // HIT is an integer column, so the assignment refuses a string that is not a number.
    QVERIFY(!failureOf([&] { d.FieldByName("HIT").setAsString("many"); }).isEmpty());
    d.FieldByName("VID").setAsString("posted");
    d.FieldByName("HIT").setAsInteger(3);
    // An empty failure text means the post raised nothing.
    QCOMPARE(failureOf([&] { d.Post(); }), QString());

    TJorDSet check;
    check.setConnection(m_db.get());
    check.KAdo = true;
    // A single row counting both tables shows one post in FAVORITES and none in HISTORY.
    check.setCommandText("SELECT (SELECT COUNT(*) FROM FAVORITES WHERE VID='posted') AS F, "
                         "(SELECT COUNT(*) FROM HISTORY) AS H");
    check.Open();
    QCOMPARE(check.FieldByName("F").AsInteger(), 1);
    QCOMPARE(check.FieldByName("H").AsInteger(), 0);
}

void TJorDSetTest::noOperationLogWithoutKLogTut()
{
    m_hist->Open();
    int beforePost = 0;
    // BeforePost still fires when KLogTut is off; only the log is skipped.
    m_hist->BeforePost = [&beforePost](platform::db::DataSet &) { ++beforePost; };
    m_hist->Append();
    m_hist->FieldByName("VID").setAsString("x");
    m_hist->Post();
    QCOMPARE(beforePost, 1);
    QVERIFY(!QDir(m_logs->base()).exists());
}

void TJorDSetTest::operationLogHoldsTheLatestPostOnly()
{
    // The two posts go into tables with different required columns, so a line of the first post that the
    // second does not write shows whether the file was started afresh.
    const auto t = loggedTable();
    t->Append();
    t->FieldByName("N").setAsString("first");
    t->FieldByName("V").setAsInteger(7);
    t->Post();
    // After the first post the log ends with the required field's key line.
    QVERIFY(readFile(m_logs->operationLog()).endsWith("[ANAHTAR]\r\nN=first\r\n"));
    // A minute later, so the header time shows which post wrote the file.
    m_logs->clock = m_logs->clock.addSecs(60);

    m_db->Execute("CREATE TABLE U (ID INTEGER PRIMARY KEY AUTOINCREMENT, M VARCHAR(10) NOT NULL)");
    TJorDSet u;
    u.setConnection(m_db.get());
    u.KFrom = "U";
    u.KLogTut = true;
    u.Open();
    u.Append();
    u.FieldByName("M").setAsString("second");
    u.Post();

    const QByteArray log = readFile(m_logs->operationLog());
    // The file holds only the second post's header and key line, with the later time; nothing of
    // the first post remains.
    QCOMPARE(log, QString::fromUtf8("[ISLEM]\r\n"
                                    "Kullanıcı     :=Kullanıcı Kodu\r\n"
                                    "DatabaseName  :=dbo.\r\n"
                                    "DatabaseAdi   :=dbo.\r\n"
                                    "MakineAdi     :=Makine Adı\r\n"
                                    "MakineIP      :=127.0.0.1\r\n"
                                    "IslemTURU     :=\r\n"
                                    "Tarih Saat    :=07.03.2008 14:04:07\r\n"
                                    "[ANAHTAR]\r\n"
                                    "M=second\r\n")
                      .toUtf8());
}

void TJorDSetTest::failingBeforePostStillLeavesTheRecordInTheLog()
{
    const auto t = loggedTable();
    t->BeforePost = [](platform::db::DataSet &) { throw platform::core::Failure("abort"); };
    t->Append();
    t->FieldByName("N").setAsString("cancelled");
    // The hook's failure message reaches the caller of Post.
    QCOMPARE(failureOf([&] { t->Post(); }), QStringLiteral("abort"));
    // The record stays in insert state after the failed post.
    QCOMPARE(t->state(), platform::db::DataSet::State::Insert);
    // The log already holds the record, although the hook stopped the post.
    QVERIFY(readFile(m_logs->operationLog()).endsWith("[ANAHTAR]\r\nN=cancelled\r\n"));
    t->Cancel();
    t->Close();
    t->Open();
    // Cancel dropped the insert, so reopening finds no rows.
    QCOMPARE(t->RecordCount(), 0);
}

QTEST_GUILESS_MAIN(TJorDSetTest)
#include "tst_tjordset.moc"
