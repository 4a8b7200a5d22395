/*
 * Checks the error log and operation log writers against the files they leave under the fixture's
 * drive root. The error log gets one bracketed section per day and one line per second, keyed by
 * time and user, with line breaks escaped. A write that fails moves the old file aside under a
 * date-prefixed name, but never over a name already taken. A base folder that cannot be made
 * leaves no trace. The operation log tests check the per-field lines after the header and the
 * fixed-width keys of that header.
 */
#include "logfixture.h"

#include "dataaccess/errorlog.h"
#include "dataaccess/operationlog.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QtTest>

using testsupport::readFile;
using testsupport::writeFile;

class LogsTest : public QObject
{
    Q_OBJECT

private slots:
    void errorLogGrowsBySectionPerDay();
    void errorLogEntryStaysOneLine();
    void failedWriteMovesTheLogAside();
    void moveAsideNeverOverwrites();
    void unusableBaseFailsSilently();
    void operationLogLinesPerField_data();
    void operationLogLinesPerField();
    void operationLogKeysAndDateAtMidnight();
};

namespace {

// The user name that the writers put on each line; the expected bytes are built from its UTF-8
// form.
const QByteArray User = QString::fromUtf8("Kullanıcı").toUtf8();

} // namespace

void LogsTest::errorLogGrowsBySectionPerDay()
{
    LogFixture f;
    // The carriage return comes out as a backslash and an r, so the entry stays on one line.
    ErrorLogWrite("A\rB");
    QCOMPARE(readFile(f.errorLog()), "[07.03.2008]\r\n14:03:07 : " + User + "=A\\rB\r\n");
    f.clock = f.clock.addMSecs(500);   // the same second: the same key
    ErrorLogWrite("C");
    // A later write with the same key replaces the earlier value rather than adding a second line.
    QCOMPARE(readFile(f.errorLog()), "[07.03.2008]\r\n14:03:07 : " + User + "=C\r\n");
    f.clock = f.clock.addSecs(1);
    ErrorLogWrite("D");
    f.clock = f.clock.addDays(1);
    ErrorLogWrite("E");
    // A new second adds a line under the existing day, and a new day opens its own section below
    // the first.
    QCOMPARE(readFile(f.errorLog()),
             "[07.03.2008]\r\n14:03:07 : " + User + "=C\r\n14:03:08 : " + User + "=D\r\n[08.03.2008]\r\n14:03:08 : "
                 + User + "=E\r\n");
}

void LogsTest::errorLogEntryStaysOneLine()
{
    LogFixture f;
    ErrorLogWrite("SELECT *\r\nFROM [T]\n[Forged]\nkey=x");
    QCOMPARE(readFile(f.errorLog()),
             "[07.03.2008]\r\n14:03:07 : " + User + "=SELECT *\\r\\nFROM [T]\\n[Forged]\\nkey=x\r\n");
}

void LogsTest::failedWriteMovesTheLogAside()
{
    LogFixture f;
    QVERIFY(QDir().mkpath(f.errorLog()));   // a folder where the file should be: the write fails
    ErrorLogWrite("lost");
    // The aside name puts the day in front of the file name, beside the log; here it is the
    // blocking folder that is moved.
    const QString aside = f.base() + "Hatalar/2008_03_07_Hatalar.Txt";
    QVERIFY(QFileInfo(aside).isDir());
    QVERIFY(!QFileInfo::exists(f.errorLog()));
    ErrorLogWrite("next");   // starts a new file
    // The lost message is not in the new file; only the write after the move lands.
    QCOMPARE(readFile(f.errorLog()), "[07.03.2008]\r\n14:03:07 : " + User + "=next\r\n");
}

void LogsTest::moveAsideNeverOverwrites()
{
    LogFixture f;
    const QString aside = f.base() + "Hatalar/2008_03_07_Hatalar.Txt";
    QVERIFY(QDir().mkpath(f.errorLog()));
    QVERIFY(writeFile(aside, "earlier entries"));
    ErrorLogWrite("lost");
    // With the aside name already taken, the move is skipped and both paths stay as they were.
    QCOMPARE(readFile(aside), QByteArray("earlier entries"));
    QVERIFY(QFileInfo(f.errorLog()).isDir());

    // The operation log follows the same rule.
    const QString opAside = f.base() + "INILOG/2008_03_07_TListe_Log.Txt";
    QVERIFY(QDir().mkpath(f.operationLog()));
    QVERIFY(QDir().mkpath(opAside));
    // Even an empty field list attempts a write, which fails on the folder and then finds the
    // aside name taken.
    OperationLogWrite({});
    QVERIFY(QFileInfo(opAside).isDir());
    QVERIFY(QFileInfo(f.operationLog()).isDir());
}

void LogsTest::unusableBaseFailsSilently()
{
    LogFixture f;
    QVERIFY(QDir().mkpath(f.base()));
    QVERIFY(writeFile(f.base() + "Hatalar", {}));   // a file where the folder should be
    ErrorLogWrite("lost");
    // The file stays a file and nothing else appears beside it, so the failure leaves no folder or
    // log behind.
    QVERIFY(QFileInfo(f.base() + "Hatalar").isFile());
    QCOMPARE(QDir(f.base()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList({"Hatalar"}));
}

void LogsTest::operationLogLinesPerField_data()
{
    // Each row gives one field's old and new values, whether it is required, and the bytes
    // expected after the header.
    QTest::addColumn<QVariant>("oldValue");
    QTest::addColumn<QVariant>("newValue");
    QTest::addColumn<bool>("required");
    QTest::addColumn<QByteArray>("lines");
    QTest::newRow("unchanged") << QVariant("x") << QVariant("x") << false << QByteArray("[ICERIK]\r\nF=x > x\r\n");
    // A field that is not required and has no old value writes nothing at all, while an unchanged
    // one still gets its old > new line.
    QTest::newRow("appended") << QVariant() << QVariant("y") << false << QByteArray();
    QTest::newRow("required null") << QVariant() << QVariant() << true << QByteArray("[ANAHTAR]\r\nF=\r\n");
    QTest::newRow("both sections") << QVariant(1) << QVariant(2) << true
                                   << QByteArray("[ICERIK]\r\nF=1 > 2\r\n[ANAHTAR]\r\nF=2\r\n");
}

void LogsTest::operationLogLinesPerField()
{
    QFETCH(QVariant, oldValue);
    QFETCH(QVariant, newValue);
    QFETCH(bool, required);
    QFETCH(QByteArray, lines);
    LogFixture f;
    // The field entry holds the name, the required flag, the old and new values, and their texts.
    OperationLogWrite({{"F", required, oldValue, newValue, oldValue.toString(), newValue.toString()}});
    const QByteArray log = readFile(f.operationLog());
    // The header ends with the Tarih Saat line; everything after its CR LF is the field part under
    // test.
    const qsizetype end = log.indexOf("Tarih Saat    :=");
    QVERIFY(end > 0);
    QCOMPARE(log.mid(log.indexOf("\r\n", end) + 2), lines);
}

void LogsTest::operationLogKeysAndDateAtMidnight()
{
    LogFixture f;
    // Nine hundred milliseconds after midnight, so the date line shows whether a zero time is
    // dropped.
    f.clock = QDateTime(QDate(2008, 3, 7), QTime(0, 0, 0, 900));
    OperationLogWrite({});
    const QList<QByteArray> lines = readFile(f.operationLog()).split('\n');
    // Eight lines ended by CR LF give nine pieces after a split on LF, the last one empty.
    QCOMPARE(lines.size(), 9);
    QCOMPARE(lines[0], QByteArray("[ISLEM]\r"));
    QStringList keys;
    for (int i = 1; i < 8; ++i) {
        const QString key = QString::fromUtf8(lines[i].left(lines[i].indexOf('=')));
        // Every key before the equals sign is fifteen characters wide, the name padded with blanks
        // up to its colon.
        QCOMPARE(key.size(), 15);
        keys << key.trimmed();
    }
    QCOMPARE(keys, QStringList({QString::fromUtf8("Kullanıcı     :"), "DatabaseName  :", "DatabaseAdi   :",
                                "MakineAdi     :", "MakineIP      :", "IslemTURU     :", "Tarih Saat    :"}));
    // At midnight the value holds the date alone, with no time part.
    QCOMPARE(lines[7], QByteArray("Tarih Saat    :=07.03.2008\r"));
}

QTEST_GUILESS_MAIN(LogsTest)
#include "tst_logs.moc"
