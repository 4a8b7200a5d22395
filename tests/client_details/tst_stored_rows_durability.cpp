#include "storedwindow.h"

#include "data/schemafile.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <csignal>
#include <sys/types.h>

namespace {

const QString Writer = QStringLiteral(KLIPORA_STORED_ROWS_WRITER);
constexpr int MaxRounds = 80;
constexpr int MinRounds = 20;
constexpr qint64 Budget = 14000;   // ms, so that the whole test stays well under 20 s

QString integrityOf(const QString &databasePath)
{
    QString answer;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("integrity"));
        db.setDatabaseName(databasePath);
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("PRAGMA integrity_check")) && query.next())
                answer = query.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("integrity"));
    return answer;
}

// Reads what the writer has said into lines, keeping an unfinished last line for later.
void readLines(QProcess &writer, QByteArray &pending, QList<QByteArray> &lines)
{
    pending += writer.readAllStandardOutput();
    const qsizetype end = pending.lastIndexOf('\n');
    if (end < 0)
        return;
    for (const QByteArray &line : pending.left(end).split('\n'))
        lines.append(line);
    pending.remove(0, end + 1);
}

} // namespace

// Favorites and history rows added by the window's own commands in a child process, which is killed at a
// random moment, again and again: the file stays whole, and every row the window confirmed before the kill is
// there with its picture's bytes.
class TestStoredRowsDurability : public QObject
{
    Q_OBJECT

private slots:
    void killedWhileWriting();
};

void TestStoredRowsDurability::killedWhileWriting()
{
    QTemporaryDir dir;
    const QString appPath = dir.path() + u'/';
    const QString database = appPath + QStringLiteral("varnelo.mdb");
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Temp")));
    QVERIFY(data::createDatabase(data::schemaPath(), database));

    const quint32 seed = qEnvironmentVariableIsSet("KLIPORA_KILL_SEED")
        ? quint32(qEnvironmentVariableIntValue("KLIPORA_KILL_SEED"))
        : QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    qInfo("kill moments from seed %u (KLIPORA_KILL_SEED repeats them)", seed);

    QHash<QString, QByteArray> confirmed;   // "TABLE TITLE" -> MD5 of the picture
    QSet<QString> committedUnsaid;          // rows stored, but killed before the window could say so
    QElapsedTimer budget;
    budget.start();
    qint64 startUp = 300;   // ms from the start to "ready", as last seen
    int rounds = 0;
    int beforeReady = 0;
    int inTransaction = 0;
    for (; rounds < MaxRounds && (rounds < MinRounds || budget.elapsed() < Budget); ++rounds) {
        QProcess writer;
        writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer clock;
        clock.start();
        writer.start(Writer, {QStringLiteral("write"), appPath, QString::number(rounds)});
        QVERIFY(writer.waitForStarted(5000));

        // One kill in four comes at any moment of the start-up, where the database is opened (and a journal a
        // kill left behind is rolled back); the others while rows are being added.
        const bool early = random.bounded(4) == 0;
        const qint64 killAt = early ? random.bounded(int(startUp)) : -1;
        QByteArray pending;
        QList<QByteArray> lines;
        bool ready = false;
        while (!ready && (!early || clock.elapsed() < killAt)) {
            if (writer.state() != QProcess::Running)
                break;
            writer.waitForReadyRead(early ? int(qMax<qint64>(1, killAt - clock.elapsed())) : 100);
            readLines(writer, pending, lines);
            ready = lines.contains("ready");
            QVERIFY2(clock.elapsed() < 10000, "the writer never got ready");
        }
        QVERIFY2(writer.state() == QProcess::Running, "the writer ended by itself");
        if (ready) {
            startUp = clock.elapsed();
            const QDeadlineTimer until(random.bounded(120));
            while (!until.hasExpired()) {
                writer.waitForReadyRead(int(qMax<qint64>(1, until.remainingTime())));
                readLines(writer, pending, lines);
            }
        } else {
            ++beforeReady;
        }
        ::kill(pid_t(writer.processId()), SIGKILL);
        QVERIFY(writer.waitForFinished(5000));
        QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
        readLines(writer, pending, lines);   // a line cut by the kill stays pending: it confirms nothing
        if (QFile::exists(database + QStringLiteral("-journal")))
            ++inTransaction;

        const QString round = QStringLiteral(" r%1-").arg(rounds);
        for (const QByteArray &line : std::as_const(lines)) {
            if (line == "ready")
                continue;
            const QList<QByteArray> words = line.split(' ');
            QCOMPARE(words.size(), 3);
            confirmed.insert(QString::fromLatin1(words[0] + ' ' + words[1]), words[2]);
        }

        QCOMPARE(integrityOf(database), QStringLiteral("ok"));
        QSet<QString> stored;
        int unconfirmed = 0;
        for (const QString &table : {QStringLiteral("FAVORITES"), QStringLiteral("HISTORY")}) {
            for (const StoredRow &row : tableRows(database, table)) {
                const QString key = table + u' ' + row[QStringLiteral("TITLE")].toString();
                stored.insert(key);
                const auto found = confirmed.constFind(key);
                if (found == confirmed.constEnd()) {
                    // Committed, but killed before the window could say so: at most the last row of a round.
                    if (!committedUnsaid.contains(key)) {
                        QVERIFY2(key.contains(round), qPrintable(key));
                        committedUnsaid.insert(key);
                        ++unconfirmed;
                    }
                    continue;
                }
                QCOMPARE(QCryptographicHash::hash(row[QStringLiteral("IMG")].toByteArray(), QCryptographicHash::Md5)
                             .toHex(),
                         *found);
            }
        }
        QVERIFY2(unconfirmed <= 1, qPrintable(QString::number(unconfirmed)));
        for (auto it = confirmed.cbegin(); it != confirmed.cend(); ++it)
            QVERIFY2(stored.contains(it.key()), qPrintable(it.key() + QStringLiteral(" is gone")));
    }
    qInfo("%d rounds in %lld ms: %d killed before the window was ready, %d inside a transaction, %lld after a "
          "commit but before the window said so; %lld rows confirmed",
          rounds, budget.elapsed(), beforeReady, inTransaction, qlonglong(committedUnsaid.size()),
          qlonglong(confirmed.size()));
    QVERIFY(confirmed.size() > rounds);
}

QTEST_GUILESS_MAIN(TestStoredRowsDurability)
#include "tst_stored_rows_durability.moc"
