// The klipora-standin executable: what it prints, what it serves, and when it stops.

#include "rawhttpclient.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {

constexpr int waitMs = 10000;

// Starts the executable and reads its first line; the port is 0 when no address line came.
quint16 startStandin(QProcess &process, const QStringList &arguments)
{
    // STANDIN_EXECUTABLE is a macro set by the build with the executable's path; the arguments are
    // passed to it unchanged.
    process.start(QStringLiteral(STANDIN_EXECUTABLE), arguments);
    // A process that cannot start is reported with port 0, the same as a missing address line, so
    // callers need only one check.
    if (!process.waitForStarted(waitMs))
        return 0;
    // The empty body is deliberate: it waits until a whole line is buffered, or until one wait
    // times out, after which readLine returns whatever partial text there is and the match below
    // fails.
    while (!process.canReadLine() && process.waitForReadyRead(waitMs)) {
    }
    const QString line = QString::fromUtf8(process.readLine());
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^listening on 127\\.0\\.0\\.1:(\\d+)\\n$")).match(line);
    return match.hasMatch() ? quint16(match.captured(1).toUInt()) : 0;
}

} // namespace

class StandinProcess : public QObject
{
    Q_OBJECT

private slots:
    void servesUntilItsInputCloses();
    void stopsOnTerminate();
    void inputThatIsNoPipeDoesNotStopIt();
    void defaultCatalogueFillsTwentyPages_data();
    void defaultCatalogueFillsTwentyPages();
    void badArguments_data();
    void badArguments();
};

void StandinProcess::servesUntilItsInputCloses()
{
    QProcess process;
    const quint16 port = startStandin(process, {"--port", "0", "--videos", "7", "--seed", "3", "--fault",
                                                "status:503@/klipora/help.asp", "--video-size", "1K", "--gzip"});
    QVERIFY(port != 0);
    RawHttpClient client(port);
    const RawResponse featured = client.get(
        "/api2_rest?method=youtube.videos.list_by_tag&dev_id=TESTDEVID01&tag=+&page=1&per_page=50", "127.0.0.1");
    QCOMPARE(featured.status, 200);
    // A page of fifty holds all seven videos when the catalogue is given seven.
    QCOMPARE(featured.body.count("<video>"), 7);
    QCOMPARE(client.get("/klipora/help.asp", "127.0.0.1").status, 503);
    // The feed is asked for with a different Host value, "localhost:" and the port, and is still
    // served.
    QCOMPARE(client.get("/rss/global/top_rated.rss", "localhost:" + QByteArray::number(port)).status, 200);

    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(waitMs));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
}

void StandinProcess::stopsOnTerminate()
{
    QProcess process;
    QVERIFY(startStandin(process, {}) != 0);
    process.terminate();
    QVERIFY(process.waitForFinished(waitMs));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
}

void StandinProcess::inputThatIsNoPipeDoesNotStopIt()
{
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    const quint16 port = startStandin(process, {"--videos", "3"});
    QVERIFY(port != 0);
    // /dev/null reads as closed at once; a running server still answers afterwards.
    QCOMPARE(RawHttpClient(port).get("/donate.asp", "127.0.0.1").status, 200);
    QCOMPARE(process.state(), QProcess::Running);
    process.terminate();
    QVERIFY(process.waitForFinished(waitMs));
}

void StandinProcess::defaultCatalogueFillsTwentyPages_data()
{
    // The third row is UTF-8 percent-encoded, the form the client sends for a word with non-ASCII
    // letters.
    QTest::addColumn<QByteArray>("tag"); // as the client encodes it
    QTest::newRow("music") << QByteArray("music");
    QTest::newRow("rock") << QByteArray("rock");
    QTest::newRow("cicek") << QByteArray("%C3%A7i%C3%A7ek");
}

void StandinProcess::defaultCatalogueFillsTwentyPages()
{
    // Started as the run script starts it, the stand-in lets a search for a common word page through all
    // twenty pages of fifty that the client asks for.
    QFETCH(QByteArray, tag);
    QProcess process;
    const quint16 port = startStandin(process, {});
    QVERIFY(port != 0);
    // Page 20 at 50 per page covers items 951 to 1000, so it is full only if at least a thousand
    // videos match the tag.
    const RawResponse last = RawHttpClient(port).get(
        "/api2_rest?method=youtube.videos.list_by_tag&dev_id=TESTDEVID01&tag=" + tag + "&page=20&per_page=50",
        "127.0.0.1");
    QCOMPARE(last.status, 200);
    QCOMPARE(last.body.count("<video>"), 50);
    const QRegularExpressionMatch total =
        QRegularExpression(QStringLiteral("<total>(\\d+)</total>")).match(QString::fromUtf8(last.body));
    QVERIFY(total.hasMatch());
    QVERIFY2(total.captured(1).toInt() >= 1000, qPrintable(total.captured(1)));
    process.terminate();
    QVERIFY(process.waitForFinished(waitMs));
}

void StandinProcess::badArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("complaint");
    QTest::newRow("negative videos") << QStringList{"--videos", "-1"} << "--videos";
    QTest::newRow("too many videos") << QStringList{"--videos", "70000"} << "--videos";
    QTest::newRow("port out of range") << QStringList{"--port", "70000"} << "--port";
    QTest::newRow("size with a bad unit") << QStringList{"--video-size", "12X"} << "--video-size";
    QTest::newRow("fault without a path") << QStringList{"--fault", "status:500"} << "bad fault";
    QTest::newRow("unknown fault") << QStringList{"--fault", "explode@/x"} << "unknown kind";
}

void StandinProcess::badArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, complaint);
    QProcess process;
    // Started directly rather than through startStandin, since a rejected argument list must print
    // no address line at all.
    process.start(QStringLiteral(STANDIN_EXECUTABLE), arguments);
    QVERIFY(process.waitForFinished(waitMs));
    // Bad arguments end the process with exit code 2, leave standard output empty and name the
    // problem on standard error.
    QCOMPARE(process.exitCode(), 2);
    QVERIFY(process.readAllStandardOutput().isEmpty());
    QVERIFY(QString::fromUtf8(process.readAllStandardError()).contains(complaint));
}

QTEST_GUILESS_MAIN(StandinProcess)
#include "tst_standin_process.moc"
