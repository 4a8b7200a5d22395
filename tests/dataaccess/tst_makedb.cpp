/*
 * Runs the database creation tool as its own process on a temporary folder and checks what it
 * leaves there. One test checks that a fresh run makes the database, with the FAVORITES and
 * HISTORY column lists, and a Temp folder beside it. The other checks that a run over existing
 * files keeps the database and a thumbnail as they were and leaves no .part file.
 */
#include "data/schemafile.h"
#include "tests/support/testfiles.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

class MakeDbTest : public QObject
{
    Q_OBJECT

private slots:
    void placesDatabaseAndTempFolder();
    void neverOverwrites();

private:
    static int run(const QString &dir)
    {
        // MAKEDB_PATH is a preprocessor name for the tool's path; the arguments are the schema,
        // the database file and the temp folder, and the exit code is returned.
        return QProcess::execute(QStringLiteral(MAKEDB_PATH),
                                 {data::schemaPath(), dir + "/bin/varnelo.mdb", dir + "/bin/Temp"});
    }
};

void MakeDbTest::placesDatabaseAndTempFolder()
{
    QTemporaryDir dir;
    QCOMPARE(run(dir.path()), 0);
    QVERIFY(QFileInfo(dir.filePath("bin/Temp")).isDir());
    QStringList columns;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "makedb");
        db.setDatabaseName(dir.filePath("bin/varnelo.mdb"));
        QVERIFY(db.open());
        QSqlQuery query(db);
        for (const char *table : {"FAVORITES", "HISTORY"}) {
            // The second column of the table_info result is the column name.
            QVERIFY(query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table)));
            QStringList names;
            while (query.next())
                names << query.value(1).toString();
            columns << names.join(',');
        }
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase("makedb");
    QCOMPARE(columns, QStringList({"ID,TITLE,VID,HIT,PIC,IMG", "ID,TITLE,VID,IMG,DATE"}));
}

void MakeDbTest::neverOverwrites()
{
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.filePath("bin/Temp")));
    const QString existing = dir.filePath("bin/varnelo.mdb");
    QVERIFY(testsupport::writeFile(existing, "the user's data"));
    const QString thumb = dir.filePath("bin/Temp/0.jpg");
    QVERIFY(testsupport::writeFile(thumb, {}));
    QCOMPARE(run(dir.path()), 0);
    QCOMPARE(testsupport::readFile(existing), QByteArray("the user's data"));
    QVERIFY(QFile::exists(thumb));
    // No leftover .part file shows the run did not leave a half-made database beside the existing
    // one.
    QVERIFY(!QFile::exists(dir.filePath("bin/varnelo.mdb.part")));
}

QTEST_GUILESS_MAIN(MakeDbTest)
#include "tst_makedb.moc"
