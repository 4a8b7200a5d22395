#include "platform/net/httpdownloader.h"
#include "platform/net/httpfetch.h"
#include "platform/net/networker.h"
#include "standin/standinserver.h"
#include "tests/support/closedport.h"
#include "tests/support/loopbackslack.h"
#include "tests/support/scriptedserver.h"
#include "tests/support/testfiles.h"
#include "tests/support/testwatch.h"
#include "trickleserver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <stdexcept>
#include <thread>

#include <sys/resource.h>
#include <sys/stat.h>

using platform::net::fetch;
using platform::net::FetchOptions;
using platform::net::HttpFileDownloader;
using platform::net::urlFromText;
using testsupport::closedPort;
using testsupport::readFile;
using testsupport::ScriptedServer;
using testsupport::TestWatch;
using testsupport::writeFile;

// A bound far above every body served here, for the transfers that are not about their bound.
constexpr qint64 AnyBody = 64 * 1024 * 1024;

// The stand-in on 127.0.0.1 with one fault on its thumbnails, and the body bytes it sent for each request.
struct FaultyStandin
{
    // The fault rule is added before start(), so every request the server takes is already subject
    // to it.
    explicit FaultyStandin(const QString &fault)
    {
        server.addFault(*standin::FaultRule::parse(fault));
        server.start();
    }
    QString thumbnailUrl() const
    {
        return server.baseUrl() + QStringLiteral("/thumb/") + server.catalogue()->video(0).id + QStringLiteral(".jpg");
    }
    QList<qint64> sent() const
    {
        // One entry per recorded request, in the order requests() lists them; the tests use the
        // count to check that each transfer made exactly one request.
        QList<qint64> bytes;
        for (const standin::RecordedRequest &request : server.requests())
            bytes.append(request.bodyBytesSent);
        return bytes;
    }
    standin::StandinServer server;
};

// The files in a folder, hidden ones (a download's temporary file) included.
QStringList filesIn(const QTemporaryDir &dir)
{
    // Without QDir::Hidden a hidden leftover temporary file would not be listed, and the checks
    // for no leftovers would pass when they should not.
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
}

// When a job run on the network worker throws.
enum ThrowingJob { AtOnce, NonStandard, AfterDone, WithDonePending };

// In Qt Test every test slot with a matching _data slot runs once per data row, and init and
// cleanup wrap each test function, so each one gets a fresh ScriptedServer.
class TestPlatformNet : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A fresh server per test, so targets() and connections() count only the current test's
        // requests.
        server = std::make_unique<ScriptedServer>();
        server->setAnswer("/ok", ScriptedServer::ok("hello"));
        server->setAnswer("/empty", ScriptedServer::ok(""));
        server->setAnswer("/missing", ScriptedServer::status(404, "not here"));
        server->setAnswer("/broken", ScriptedServer::status(500, "oops"));
        // /hop needs two redirects to reach /ok, while /loop redirects to itself, so any redirect
        // limit runs out on it.
        server->setAnswer("/hop", ScriptedServer::redirect("/hop2"));
        server->setAnswer("/hop2", ScriptedServer::redirect("/ok"));
        server->setAnswer("/hopmissing", ScriptedServer::redirect("/missing"));
        server->setAnswer("/loop", ScriptedServer::redirect("/loop"));
        // /cut breaks off its body, which the tests expect to be reported as an incomplete
        // transfer.
        server->setAnswer("/cut", ScriptedServer::cut("half", 100));
        // /silent never answers, for the time-out tests.
        server->setAnswer("/silent", ScriptedServer::silence());
    }
    void cleanup() { server.reset(); }

    void fetchOutcomes_data();
    void fetchOutcomes();
    void fetchRefusedConnection();
    void fetchTimesOut();
    void fetchTimeoutKeepsBytesReceived();
    void fetchRefusesOtherSchemes();
    void fetchDoesNotProcessCallerEvents();
    void fetchFromAnotherThread();
    void connectionIsReused();
    void workerRestartsAfterShutdown();
    void throwingJobEndsItsRun_data();
    void throwingJobEndsItsRun();
    void urlFromTextEscapesBytes_data();
    void urlFromTextEscapesBytes();
    void escapedUrlReachesServer();
    void percentReachesServerAsWritten_data();
    void percentReachesServerAsWritten();

    void downloadOutcomes_data();
    void downloadOutcomes();
    void downloadRefusedLeavesTarget();
    void downloadStallTimesOut();
    void downloadWholeTimeout();
    void downloadRefusesBadTargets_data();
    void downloadRefusesBadTargets();
    void downloadLargeBody();
    void downloadsShareOneConnection();
    void watchStopsTransfer_data();
    void watchStopsTransfer();
    void watchGoesOnWithoutStop();
    void watchServesOnlyItsThread();
    void watchIsNotAskedFromInsideItself();
    void downloadedFileTakesTheUsualMode_data();
    void downloadedFileTakesTheUsualMode();
    void boundHoldsForEveryFraming_data();
    void boundHoldsForEveryFraming();
    void transferEndsAsSoonAsItsBodyPassesItsBound_data();
    void transferEndsAsSoonAsItsBodyPassesItsBound();
    void downloadEndsAtTheFirstFailedWrite_data();
    void downloadEndsAtTheFirstFailedWrite();

private:
    // Owned for one test only: created in init and reset in cleanup.
    std::unique_ptr<ScriptedServer> server;
};

void TestPlatformNet::fetchOutcomes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QString>("finalPath");

    QTest::newRow("200") << "/ok" << true << 200 << QByteArray("hello") << true << "/ok";
    QTest::newRow("empty 200") << "/empty" << true << 200 << QByteArray() << true << "/empty";
    // A 404 or a 500 counts as answered and complete, so fetch reports HTTP errors through status,
    // not through errorText.
    QTest::newRow("404 is an answer") << "/missing" << true << 404 << QByteArray("not here") << true << "/missing";
    QTest::newRow("500 is an answer") << "/broken" << true << 500 << QByteArray("oops") << true << "/broken";
    QTest::newRow("two redirects") << "/hop" << true << 200 << QByteArray("hello") << true << "/ok";
    // With maxRedirects at 5 the self-redirect is given up: the last 302 is returned with an error
    // text, and the final URL stays /loop.
    QTest::newRow("redirect loop") << "/loop" << true << 302 << QByteArray() << false << "/loop";
    // A cut body still reports status 200 but carries an error text, so its body is not compared.
    QTest::newRow("cut body") << "/cut" << true << 200 << QByteArray("half") << false << "/cut";
}

void TestPlatformNet::fetchOutcomes()
{
    QFETCH(QString, path);
    QFETCH(bool, answered);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, complete);
    QFETCH(QString, finalPath);

    FetchOptions options;
    options.maxRedirects = 5;
    // maxRedirects is high enough for the two-hop row to succeed and low enough for the loop row
    // to stop after a bounded number of requests.
    const auto result = fetch(QUrl(server->base() + path), options);
    QCOMPARE(result.answered, answered);
    QCOMPARE(result.status, status);
    // An empty errorText marks a complete transfer; only complete bodies are compared, because a
    // partial body is not promised.
    QCOMPARE(result.errorText.isEmpty(), complete);
    if (complete)
        QCOMPARE(result.body, body);
    // finalUrl follows the redirects, so /hop ends at /ok.
    QCOMPARE(result.finalUrl.path(), finalPath);
}

void TestPlatformNet::fetchRefusedConnection()
{
    // closedPort gives a port with nothing listening, so the connection is refused: no answer,
    // status 0 and an error text.
    const auto result = fetch(QUrl(QStringLiteral("http://127.0.0.1:%1/ok").arg(closedPort())));
    QVERIFY(!result.answered);
    QCOMPARE(result.status, 0);
    QVERIFY(!result.errorText.isEmpty());
}

void TestPlatformNet::fetchTimesOut()
{
    FetchOptions options;
    options.timeoutMs = 150;
    QElapsedTimer clock;
    clock.start();
    // With a 150 ms time-out, the 5 s ceiling only catches a time-out that was ignored, which
    // leaves a wide margin for slow machines.
    const auto result = fetch(QUrl(server->base() + "/silent"), options);
    QVERIFY(!result.answered);
    QVERIFY(!result.errorText.isEmpty());
    QVERIFY2(clock.elapsed() < 5000, "the time-out was not applied");
}

void TestPlatformNet::fetchTimeoutKeepsBytesReceived()
{
    FetchOptions options;
    options.timeoutMs = 300;

    // The head and four of the hundred promised bytes, then nothing.
    server->setAnswer("/stuck", {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nhalf"});
    // The head arrived, so the result counts as answered with status 200; the error text marks it
    // incomplete, and the four body bytes are kept.
    const auto stuck = fetch(QUrl(server->base() + "/stuck"), options);
    QVERIFY(stuck.answered);
    QCOMPARE(stuck.status, 200);
    QVERIFY(!stuck.errorText.isEmpty());
    QCOMPARE(stuck.body, QByteArray("half"));

    // One byte every 20 ms: what came in pieces before the time-out is kept, in order.
    const TrickleServer trickle(1000, 20);
    // 1000 bytes at 20 ms each would take about 20 s, so the 300 ms time-out fires after a few
    // bytes; startsWith checks that those bytes are a prefix of the full body.
    const auto trickled = fetch(QUrl(trickle.base() + "/slow"), options);
    QVERIFY(!trickled.errorText.isEmpty());
    QVERIFY(!trickled.body.isEmpty());
    QVERIFY(TrickleServer::body(1000).startsWith(trickled.body));
}

void TestPlatformNet::fetchRefusesOtherSchemes()
{
    // Each text is refused without a transfer: two non-HTTP schemes, an empty text, and an http
    // URL with no host.
    for (const QString &url : {QStringLiteral("file:///etc/passwd"), QStringLiteral("ftp://127.0.0.1/x"),
                               QStringLiteral(""), QStringLiteral("http://")}) {
        const auto result = fetch(QUrl(url));
        QVERIFY2(!result.answered && !result.errorText.isEmpty(), qPrintable(url));
    }
    QVERIFY(server->targets().isEmpty());
}

void TestPlatformNet::fetchDoesNotProcessCallerEvents()
{
    bool ran = false;
    QTimer::singleShot(0, this, [&ran] { ran = true; });
    QMetaObject::invokeMethod(this, [&ran] { ran = true; }, Qt::QueuedConnection);
    // fetch must block without running this thread's event loop; if it ran the loop, the
    // zero-delay timer or the queued call would set ran before fetch returned.
    QCOMPARE(fetch(QUrl(server->base() + "/ok")).body, QByteArray("hello"));
    QVERIFY2(!ran, "the caller's events were processed during the transfer");
    // QTRY_VERIFY spins the event loop, so the two queued events run now, which shows they were
    // only held back.
    QTRY_VERIFY(ran);
}

void TestPlatformNet::fetchFromAnotherThread()
{
    QByteArray body;
    // The lambda runs fetch on a new thread that runs no event loop of its own; wait's 10 s bound
    // keeps a hang from blocking the whole suite.
    std::unique_ptr<QThread> thread(QThread::create([&] { body = fetch(QUrl(server->base() + "/ok")).body; }));
    thread->start();
    QVERIFY(thread->wait(10000));
    QCOMPARE(body, QByteArray("hello"));
}

void TestPlatformNet::connectionIsReused()
{
    // Every one of the 25 sequential fetches is recorded as a target, yet the server sees a single
    // connection, so the connection outlives each fetch call.
    for (int i = 0; i < 25; ++i)
        QCOMPARE(fetch(QUrl(server->base() + "/ok")).status, 200);
    QCOMPARE(server->targets().size(), 25);
    QCOMPARE(server->connections(), 1);
}

void TestPlatformNet::workerRestartsAfterShutdown()
{
    QCOMPARE(fetch(QUrl(server->base() + "/ok")).status, 200);
    // No explicit restart follows the shutdown: the next fetch must bring the worker back up by
    // itself.
    platform::net::NetWorker::shutdown();
    QCOMPARE(fetch(QUrl(server->base() + "/ok")).status, 200);
}

void TestPlatformNet::throwingJobEndsItsRun_data()
{
    using platform::net::NetWorker;
    QTest::addColumn<int>("when");
    QTest::addColumn<int>("outcome");

    QTest::newRow("throws at once") << int(AtOnce) << int(NetWorker::Outcome::Threw);
    QTest::newRow("throws what is no exception") << int(NonStandard) << int(NetWorker::Outcome::Threw);
    // Only a throw that comes after done() counts as Done; a throw before done(), of any type,
    // ends the run as Threw.
    QTest::newRow("throws after done") << int(AfterDone) << int(NetWorker::Outcome::Done);
    // Here done() is scheduled through a 10 ms timer after the job has already thrown, so the run
    // must still end as Threw, and the late done() must have no effect.
    QTest::newRow("throws with done still to come") << int(WithDonePending) << int(NetWorker::Outcome::Threw);
}

void TestPlatformNet::throwingJobEndsItsRun()
{
    using platform::net::NetWorker;
    QFETCH(int, when);
    QFETCH(int, outcome);

    // Neither the caller is left waiting nor the worker killed: the run ends, and the next fetch works.
    const NetWorker::Outcome ended = NetWorker::run([when](QNetworkAccessManager &, const NetWorker::Done &done) {
        // Each case throws, so the final done() is reached only when `when` holds none of the enum
        // values.
        switch (when) {
        case AtOnce: throw std::runtime_error("job failed");
        // An int rather than a std::exception, so the worker must catch throws of any type.
        case NonStandard: throw 7;
        case AfterDone: done(); throw std::runtime_error("job failed late");
        case WithDonePending:
            // A transfer the job had started ends after the job threw: its done() must do nothing.
            QTimer::singleShot(10, [done] { done(); });
            throw std::runtime_error("job failed early");
        }
        done();
    });
    QCOMPARE(int(ended), outcome);
    // The worker serves a fetch straight after the throwing run.
    QCOMPARE(fetch(QUrl(server->base() + "/ok")).status, 200);
    QTest::qWait(20); // let a pending done() come after its run
    // This second fetch runs after any stale done() has fired, which shows that the stale call did
    // not disturb the next run.
    QCOMPARE(fetch(QUrl(server->base() + "/ok")).body, QByteArray("hello"));
}

void TestPlatformNet::urlFromTextEscapesBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("encoded");

    QTest::newRow("plain") << "http://h/a?b=c" << QByteArray("http://h/a?b=c");
    QTest::newRow("blank") << "http://h/a?user=a b" << QByteArray("http://h/a?user=a%20b");
    // CR and LF are escaped as %0D%0A, so the text cannot add a header line to the request.
    QTest::newRow("line breaks") << "http://h/a?x=1\r\nHost: evil" << QByteArray("http://h/a?x=1%0D%0AHost:%20evil");
    QTest::newRow("tab and DEL") << QStringLiteral("http://h/?x=\t\x7f") << QByteArray("http://h/?x=%09%7F");
    // Each non-ASCII letter is escaped byte by byte from its UTF-8 form: é becomes %C3%A9 and
    // dotless ı becomes %C4%B1.
    QTest::newRow("non-ASCII as UTF-8") << QStringLiteral("http://h/?x=\u00e9\u0131")
                                        << QByteArray("http://h/?x=%C3%A9%C4%B1");
    // Escapes that are already valid pass through unchanged rather than being escaped a second
    // time.
    QTest::newRow("escapes kept") << "http://h/?tag=%C3%A7i+%22a%22" << QByteArray("http://h/?tag=%C3%A7i+%22a%22");
    QTest::newRow("& and = kept") << "http://h/?a=1&b=2" << QByteArray("http://h/?a=1&b=2");
    // Left to the URL parser, one such "%" would have every other "%" escaped again.
    QTest::newRow("lone percent escaped, escapes kept") << "http://h/?tag=%C3%A7+50%"
                                                        << QByteArray("http://h/?tag=%C3%A7+50%25");
    // %4 is followed by only one hex digit before &, so that % becomes %25, while the valid %2F
    // beside it stays.
    QTest::newRow("percent before one hex digit") << "http://h/?a=%4&b=%2F" << QByteArray("http://h/?a=%254&b=%2F");
    // A % before a non-hex letter becomes %25, and the letter ç is then UTF-8 escaped, giving
    // %25%C3%A7 next to the kept %C3%A7.
    QTest::newRow("percent before a multi-byte letter") << QStringLiteral("http://h/?a=%\u00e7%C3%A7")
                                                        << QByteArray("http://h/?a=%25%C3%A7%C3%A7");
}

void TestPlatformNet::urlFromTextEscapesBytes()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, encoded);
    // toEncoded gives the exact bytes that would go on the wire.
    QCOMPARE(urlFromText(text).toEncoded(), encoded);
}

void TestPlatformNet::escapedUrlReachesServer()
{
    QTemporaryDir dir;
    HttpFileDownloader downloader;
    // One URL mixes a space, an existing escape, a raw é and a fragment.
    downloader.downloadToFile(server->base() + QStringLiteral("/ok?user=a b&tag=%C3%A7&x=\u00e9#frag"),
                              dir.filePath("f"), AnyBody);
    // The server saw exactly one target: the space as %20, %C3%A7 kept, é escaped, and #frag never
    // sent.
    QCOMPARE(server->targets(), QList<QByteArray>{"/ok?user=a%20b&tag=%C3%A7&x=%C3%A9"});
}

void TestPlatformNet::percentReachesServerAsWritten_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("target");

    QTest::newRow("escapes and an escaped percent") << "/ok?tag=%C3%A7i%C3%A7ek+50%25"
                                                    << QByteArray("/ok?tag=%C3%A7i%C3%A7ek+50%25");
    QTest::newRow("a lone percent, the escapes untouched") << "/ok?tag=%C3%A7i%C3%A7ek+50%"
                                                           << QByteArray("/ok?tag=%C3%A7i%C3%A7ek+50%25");
    // An invalid escape in the path, %zz, becomes %25zz, while the query's %2F stays as written.
    QTest::newRow("in the path") << "/ok%zz?x=%2F" << QByteArray("/ok%25zz?x=%2F");
}

void TestPlatformNet::percentReachesServerAsWritten()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, target);

    QTemporaryDir dir;
    // Whether the download succeeds is not checked; only the target the server received matters
    // here.
    HttpFileDownloader().downloadToFile(server->base() + path, dir.filePath("f"), AnyBody);
    QCOMPARE(server->targets(), QList<QByteArray>{target});
}

void TestPlatformNet::downloadOutcomes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("200") << "/ok" << true << QByteArray("hello");
    // A 200 with no body replaces the file with an empty one rather than keeping "old".
    QTest::newRow("empty 200") << "/empty" << true << QByteArray();
    QTest::newRow("redirects to 200") << "/hop" << true << QByteArray("hello");
    // Every failing row expects "old" to remain, whatever the kind of failure.
    QTest::newRow("404") << "/missing" << false << QByteArray("old");
    QTest::newRow("500") << "/broken" << false << QByteArray("old");
    QTest::newRow("redirect to 404") << "/hopmissing" << false << QByteArray("old");
    QTest::newRow("redirect loop") << "/loop" << false << QByteArray("old");
    QTest::newRow("cut body") << "/cut" << false << QByteArray("old");
}

void TestPlatformNet::downloadOutcomes()
{
    QFETCH(QString, path);
    QFETCH(bool, ok);
    QFETCH(QByteArray, content);

    QTemporaryDir dir;
    const QString target = dir.filePath("0.jpg");
    QVERIFY(writeFile(target, "old"));
    HttpFileDownloader downloader;
    // downloadToFile returns whether the target now holds the new body.
    QCOMPARE(downloader.downloadToFile(server->base() + path, target, AnyBody), ok);
    QCOMPARE(readFile(target), content);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"0.jpg"}); // no temporary left
}

void TestPlatformNet::downloadRefusedLeavesTarget()
{
    QTemporaryDir dir;
    const QString target = dir.filePath("youtube.xml");
    QVERIFY(writeFile(target, "old"));
    HttpFileDownloader downloader;
    const QString url = QStringLiteral("http://127.0.0.1:%1/ok").arg(closedPort());
    // The refused connection fails before anything is written, and the existing file keeps its
    // bytes.
    QVERIFY(!downloader.downloadToFile(url, target, AnyBody));
    QCOMPARE(readFile(target), QByteArray("old"));
}

void TestPlatformNet::downloadStallTimesOut()
{
    QTemporaryDir dir;
    HttpFileDownloader downloader({150, 10, {}});
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!downloader.downloadToFile(server->base() + "/silent", dir.filePath("f"), AnyBody));
    QVERIFY2(clock.elapsed() < 5000, "the stall time-out was not applied");
    // Nothing existed at the target before, and the failed download creates nothing there.
    QVERIFY(!QFile::exists(dir.filePath("f")));
}

void TestPlatformNet::downloadWholeTimeout()
{
    // A byte every 25 ms, 5 s in all: the stall time-out never fires, the time-out of the whole transfer does.
    const TrickleServer trickle(200, 25);
    QTemporaryDir dir;
    const QString target = dir.filePath("youtube.xml");
    QVERIFY(writeFile(target, "old"));
    HttpFileDownloader::Options options;
    options.stallTimeoutMs = 3000;
    // A byte arrives every 25 ms, so the 3 s stall limit is never reached; the 300 ms whole limit
    // ends the transfer after about a dozen of the 200 bytes.
    options.wholeTimeoutMs = 300;
    HttpFileDownloader downloader(options);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!downloader.downloadToFile(trickle.base() + "/slow", target, AnyBody));
    // The full trickle would take 200 × 25 ms = 5 s, so ending under 4 s shows that the whole
    // time-out stopped it, not the end of the body.
    QVERIFY2(clock.elapsed() < 4000, "the time-out of the whole transfer was not applied");
    QCOMPARE(readFile(target), QByteArray("old"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"youtube.xml"});
}

void TestPlatformNet::watchStopsTransfer_data()
{
    QTest::addColumn<bool>("download"); // else a fetch
    QTest::newRow("download") << true;
    QTest::newRow("fetch") << false;
}

// A transfer that would take twenty seconds ends within a frame or two of its watch's stop, told apart from a
// failure; the file it was to replace stays as it was. The same runs again with every transfer on the worker.
void TestPlatformNet::watchStopsTransfer()
{
    QFETCH(bool, download);
    // 2000 bytes at 10 ms each would take 20 s, far longer than the 150 ms the watch is given.
    const TrickleServer trickle(2000, 10);
    QTemporaryDir dir;
    const QString target = dir.filePath("youtube.xml");
    QVERIFY(writeFile(target, "old"));
    TestWatch watch(150);
    QElapsedTimer clock;
    clock.start();
    if (download) {
        // A download ended by the watch reports Stopped, which is a separate result from a
        // failure.
        QCOMPARE(HttpFileDownloader().download(trickle.base() + "/slow", target, AnyBody),
                 platform::net::FileDownloader::Result::Stopped);
    } else {
        const auto result = fetch(QUrl(trickle.base() + "/slow"));
        // A stopped fetch sets stopped and still carries an error text.
        QVERIFY(result.stopped);
        QVERIFY(!result.errorText.isEmpty());
    }
    // Measured from the moment the watch said stop, not from the start of the transfer.
    const qint64 afterStop = watch.stopSaid.elapsed();
    qInfo("ended %lld ms after the stop, %lld ms after the start", afterStop, clock.elapsed());
    QVERIFY2(afterStop < 1000, qPrintable(QString::number(afterStop)));
    // The watch hears that the wait began and ended once each, even though it was asked many times
    // in between.
    QCOMPARE(watch.begins, 1);
    QCOMPARE(watch.ends, 1);
    // Asked about once a frame: over 150 ms, far more often than once, and never twice within a frame.
    QVERIFY2(watch.asks.size() >= 4, qPrintable(QString::number(watch.asks.size())));
    // Consecutive asks must be at least a frame apart; the minus one allows for millisecond
    // rounding.
    for (qsizetype i = 1; i < watch.asks.size(); ++i)
        QVERIFY(watch.asks[i] - watch.asks[i - 1] >= platform::core::BlockingWait::frameMs - 1);
    QCOMPARE(readFile(target), QByteArray("old"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"youtube.xml"});
    // The layer goes on as usual afterwards.
    QCOMPARE(fetch(QUrl(server->base() + "/ok")).body, QByteArray("hello"));
}

// A watch that never says stop leaves the transfer as it was, and hears of its wait once.
void TestPlatformNet::watchGoesOnWithoutStop()
{
    // 20 bytes at 10 ms each take about 200 ms: short enough to finish, long enough for the watch
    // to be asked.
    const TrickleServer trickle(20, 10);
    QTemporaryDir dir;
    TestWatch watch(-1);
    QVERIFY(HttpFileDownloader().downloadToFile(trickle.base() + "/slow", dir.filePath("f"), AnyBody));
    QCOMPARE(readFile(dir.filePath("f")), TrickleServer::body(20));
    QCOMPARE(watch.begins, 1);
    QCOMPARE(watch.ends, 1);
    // The watch was asked at least once while the transfer ran.
    QVERIFY(!watch.asks.isEmpty());
}

// The watch belongs to the thread that installed it: a transfer on another thread never asks it.
void TestPlatformNet::watchServesOnlyItsThread()
{
    const TrickleServer trickle(20, 10);
    TestWatch watch(0);
    platform::net::FetchResult result;
    // The fetch runs on a plain std::thread, where this thread's watch does not apply, so it must
    // finish whole and leave asks empty.
    std::thread other([&] { result = fetch(QUrl(trickle.base() + "/slow")); });
    other.join();
    QVERIFY(!result.stopped);
    QCOMPARE(result.body, TrickleServer::body(20));
    QVERIFY(watch.asks.isEmpty());
}

// A transfer that the watch's own work starts is not watched: it runs to its end, and the watch is not asked
// from inside itself.
void TestPlatformNet::watchIsNotAskedFromInsideItself()
{
    const TrickleServer trickle(2000, 10);
    TestWatch watch(100);
    const TrickleServer inner(20, 10);
    int depth = 0;
    int deepest = 0;
    QList<QByteArray> innerBodies;
    // On its first ask the watch starts a nested fetch; depth counts asks active at the same
    // moment, and deepest keeps their maximum.
    watch.onAsk = [&] {
        deepest = std::max(deepest, ++depth);
        if (innerBodies.isEmpty())
            innerBodies.append(fetch(QUrl(inner.base() + "/slow")).body);
        --depth;
    };
    // The outer fetch still ends stopped after the nested one has run to its end unwatched.
    QVERIFY(fetch(QUrl(trickle.base() + "/slow")).stopped);
    QCOMPARE(innerBodies, QList<QByteArray>{TrickleServer::body(20)});
    // deepest stays at 1, so waiting inside the nested fetch never called back into the watch.
    QCOMPARE(deepest, 1);
    QCOMPARE(watch.begins, 1);
    QCOMPARE(watch.ends, 1);
}

void TestPlatformNet::downloadRefusesBadTargets_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("file");

    QTest::newRow("file scheme") << "file:///etc/hostname" << "f";
    QTest::newRow("ftp scheme") << "ftp://127.0.0.1/ok" << "f";
    QTest::newRow("empty url") << "" << "f";
    // A text without a scheme is refused, not read as http.
    QTest::newRow("no scheme") << "127.0.0.1/ok" << "f";
    // SERVER is replaced with the real base URL, so the URL is good, but the folder for the file
    // does not exist.
    QTest::newRow("missing folder") << "SERVER/ok" << "nofolder/f";
}

void TestPlatformNet::downloadRefusesBadTargets()
{
    QFETCH(QString, url);
    QFETCH(QString, file);

    QTemporaryDir dir;
    HttpFileDownloader downloader;
    QVERIFY(!downloader.downloadToFile(url.replace("SERVER", server->base()), dir.filePath(file), AnyBody));
    // With AllEntries and Hidden, the check covers every kind of entry: no file, folder or
    // temporary file was created.
    QVERIFY(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

void TestPlatformNet::downloadLargeBody()
{
    // 8 MiB filled with i*7 mod 251; the pattern repeats every 251 bytes, which does not line up
    // with power-of-two buffer sizes, so a dropped or misplaced chunk changes the bytes compared.
    QByteArray big(8 * 1024 * 1024, '\0');
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = char(i * 7 % 251);
    server->setAnswer("/big", ScriptedServer::ok(big, "application/octet-stream"));
    QTemporaryDir dir;
    HttpFileDownloader downloader;
    QVERIFY(downloader.downloadToFile(server->base() + "/big", dir.filePath("big"), AnyBody));
    QVERIFY(readFile(dir.filePath("big")) == big);
}

void TestPlatformNet::downloadsShareOneConnection()
{
    QTemporaryDir dir;
    HttpFileDownloader downloader;
    // 40 downloads through one downloader, each to its own file, must share one connection to the
    // server.
    for (int i = 0; i < 40; ++i)
        QVERIFY(downloader.downloadToFile(server->base() + "/ok", dir.filePath(QString::number(i) + ".jpg"), AnyBody));
    QCOMPARE(server->connections(), 1);
}

void TestPlatformNet::downloadedFileTakesTheUsualMode_data()
{
    QTest::addColumn<uint>("mask");
    QTest::addColumn<uint>("mode");

    // The mode is 0666 less the umask, whether the file is new or replaces an old one: 0666 & ~022
    // gives 0644.
    QTest::newRow("umask 022") << 022u << 0644u;
    QTest::newRow("umask 002") << 002u << 0664u;
    QTest::newRow("umask 077") << 077u << 0600u;
}

void TestPlatformNet::downloadedFileTakesTheUsualMode()
{
    QFETCH(uint, mask);
    QFETCH(uint, mode);

    struct Umask
    {
        // Sets the umask and keeps the old one; the destructor restores it even when a failed
        // QVERIFY returns early.
        explicit Umask(mode_t mask) : previous(::umask(mask)) {}
        ~Umask() { ::umask(previous); }
        mode_t previous;
    } maskInForce(mask);
    QTemporaryDir dir;
    HttpFileDownloader downloader;
    for (const QString &name : {QStringLiteral("new.jpg"), QStringLiteral("replaced.jpg")}) {
        const QString target = dir.filePath(name);
        if (name.startsWith(QLatin1String("replaced"))) {
            QVERIFY(writeFile(target, "old"));
            // The replaced file starts as 0600, so under umask 022 or 002 a match shows that the
            // new file does not inherit the old file's mode.
            QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        }
        QVERIFY(downloader.downloadToFile(server->base() + "/ok", target, AnyBody));
        struct stat status;
        QCOMPARE(::stat(QFile::encodeName(target).constData(), &status), 0);
        // 07777 keeps the permission and special bits and drops the file-type bits.
        QCOMPARE(uint(status.st_mode & 07777), mode);
    }
}

void TestPlatformNet::boundHoldsForEveryFraming_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("body"); // as it is sent
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("ok");

    const QByteArray at(1000, 'a');
    // At 1000 bytes the body sits exactly on the bound of 1000; at 1001 it is one byte past.
    const QByteArray past(1001, 'p');
    const auto chunked = [](const QByteArray &content) {
        // Splits the content into a 600-byte chunk and the rest, each led by its size in hex: 1000
        // bytes gives 258 and 190, 1001 gives 258 and 191, then the zero chunk ends the body.
        const QByteArray first = content.left(600), rest = content.mid(600);
        return QByteArray::number(first.size(), 16) + "\r\n" + first + "\r\n" + QByteArray::number(rest.size(), 16)
            + "\r\n" + rest + "\r\n0\r\n\r\n";
    };
    const QByteArray length = "HTTP/1.1 200 OK\r\nContent-Length: ";
    const QByteArray inChunks = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    // With no length and no chunking, the body runs until the server closes the connection.
    const QByteArray toClose = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";

    QTest::newRow("length, at the bound") << length + "1000\r\n\r\n" << at << at << true;
    // The announced length of 1001 alone already exceeds the bound.
    QTest::newRow("length, one byte past") << length + "1001\r\n\r\n" << past << QByteArray() << false;
    QTest::newRow("length of nothing") << length + "0\r\n\r\n" << QByteArray() << QByteArray() << true;
    QTest::newRow("chunked, at the bound") << inChunks << chunked(at) << at << true;
    QTest::newRow("chunked, one byte past") << inChunks << chunked(past) << QByteArray() << false;
    QTest::newRow("to the close, at the bound") << toClose << at << at << true;
    QTest::newRow("to the close, one byte past") << toClose << past << QByteArray() << false;
}

// A body of at most its bound arrives whole, one byte more fails, whatever frames it; neither a download nor a
// fetch ever keeps more than the bound.
void TestPlatformNet::boundHoldsForEveryFraming()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, content);
    QFETCH(bool, ok);
    const qint64 bound = 1000;
    // The same raw bytes serve both the download and the fetch below.
    server->setAnswer("/framed", ScriptedServer::closing(head + body));

    QTemporaryDir dir;
    const QString target = dir.filePath("0.jpg");
    QVERIFY(writeFile(target, "old"));
    QCOMPARE(HttpFileDownloader().downloadToFile(server->base() + "/framed", target, bound), ok);
    // On failure the target keeps its old bytes.
    QCOMPARE(readFile(target), ok ? content : QByteArray("old"));
    QCOMPARE(filesIn(dir), QStringList{"0.jpg"});

    FetchOptions options;
    options.maxBodyBytes = bound;
    const auto fetched = fetch(QUrl(server->base() + "/framed"), options);
    QCOMPARE(fetched.errorText.isEmpty(), ok);
    if (ok)
        QCOMPARE(fetched.body, content);
    // Even a failed fetch never holds more body bytes than the bound.
    QVERIFY(fetched.body.size() <= bound);
}

void TestPlatformNet::transferEndsAsSoonAsItsBodyPassesItsBound_data()
{
    QTest::addColumn<QString>("fault");

    // endless sends a body with no end, while big: announces a length far past the 1 MiB bound.
    QTest::newRow("endless body") << "endless@/thumb/*";
    QTest::newRow("length announced past the bound") << "big:1073741824@/thumb/*";
}

// A body that would go on past its bound ends its transfer there, long before its end: the server stops sending
// (an announced length is refused before its body is read), and the download leaves nothing behind.
void TestPlatformNet::transferEndsAsSoonAsItsBodyPassesItsBound()
{
    QFETCH(QString, fault);
    // 1 MiB, so the bound, not the whole time-out, ends the transfer.
    const qint64 bound = 1024 * 1024;
    FaultyStandin standin(fault);

    QTemporaryDir dir;
    const QString target = dir.filePath("0.jpg");
    QVERIFY(writeFile(target, "old"));
    HttpFileDownloader::Options options;
    options.wholeTimeoutMs = 10000; // only a transfer that reads on meets it
    QVERIFY(!HttpFileDownloader(options).downloadToFile(standin.thumbnailUrl(), target, bound));
    QCOMPARE(readFile(target), QByteArray("old"));
    QCOMPARE(filesIn(dir), QStringList{"0.jpg"});

    FetchOptions fetchOptions;
    fetchOptions.maxBodyBytes = bound;
    fetchOptions.timeoutMs = 10000;
    const auto fetched = fetch(QUrl(standin.thumbnailUrl()), fetchOptions);
    QVERIFY(!fetched.errorText.isEmpty());
    QVERIFY(fetched.body.size() <= bound);

    const QList<qint64> sent = standin.sent();
    // Exactly one request for each transfer: the download and the fetch.
    QCOMPARE(sent.size(), 2);
    // Each request sent less than the bound plus the loopback slack, so the server stopped soon
    // after the client stopped reading.
    for (const qint64 bytes : sent)
        QVERIFY2(bytes < bound + testsupport::loopbackSlackBytes, qPrintable(QString::number(bytes)));
}

void TestPlatformNet::downloadEndsAtTheFirstFailedWrite_data()
{
    QTest::addColumn<qint64>("body");
    QTest::addColumn<qint64>("limit");

    // A 1 GiB body against a 1 MiB file limit fails mid-transfer; a 100-byte body against a
    // 10-byte limit fails at the final write.
    QTest::newRow("a write as the body arrives") << qint64(1024 * 1024 * 1024) << qint64(1024 * 1024);
    QTest::newRow("the last write, as the file is finished") << qint64(100) << qint64(10);
}

// A write that fails (a full disk; here a file size limit) ends the download at once: reading on would only
// fill the disk further. Its temporary file is gone by the time the caller learns of the failure.
void TestPlatformNet::downloadEndsAtTheFirstFailedWrite()
{
    QFETCH(qint64, body);
    QFETCH(qint64, limit);
    FaultyStandin standin(QStringLiteral("big:%1@/thumb/*").arg(body));
    QTemporaryDir dir;
    const QString target = dir.filePath("0.jpg");
    QVERIFY(writeFile(target, "old"));

    struct FileSizeLimit
    {
        explicit FileSizeLimit(rlim_t bytes)
        {
            ::getrlimit(RLIMIT_FSIZE, &previous);
            // Only the soft limit changes; the hard limit stays, so the destructor can raise the
            // soft limit back.
            rlimit limited = previous;
            limited.rlim_cur = bytes;
            ::setrlimit(RLIMIT_FSIZE, &limited);
            previousHandler = std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead
        }
        ~FileSizeLimit()
        {
            ::setrlimit(RLIMIT_FSIZE, &previous);
            std::signal(SIGXFSZ, previousHandler);
        }
        rlimit previous;
        void (*previousHandler)(int);
    };
    // Starts true, so the check below fails unless the download reports failure.
    bool ok = true;
    QStringList files;
    {
        // The file size limit applies only inside this block, so the listing is taken while it is
        // in force and later reads are not limited.
        const FileSizeLimit limited{rlim_t(limit)};
        // The bound is twice the body, so the bound never ends this transfer; only a failed write
        // can.
        ok = HttpFileDownloader().downloadToFile(standin.thumbnailUrl(), target, 2 * body);
        files = filesIn(dir);
    }
    QVERIFY(!ok);
    QCOMPARE(files, QStringList{"0.jpg"});
    QCOMPARE(readFile(target), QByteArray("old"));
    // The bytes the server sent for the one request must stay near the file limit, which shows
    // that reading stopped at the first failed write.
    const qint64 sent = standin.sent().value(0);
    QVERIFY2(sent < limit + testsupport::loopbackSlackBytes, qPrintable(QString::number(sent)));
}

// QTEST_GUILESS_MAIN creates a QCoreApplication with no GUI and runs every test slot.
QTEST_GUILESS_MAIN(TestPlatformNet)
#include "tst_platform_net.moc"
