// The multi-threaded downloader end to end, against the stand-in service and scripted servers on 127.0.0.1.

#include "platform/core/failure.h"
#include "platform/net/download/downloader.h"
#include "platform/ui/loop/messageloop.h"
#include "standin/gzipbody.h"
#include "standin/standinserver.h"
#include "standin/syntheticbody.h"
#include "tests/support/closedport.h"
#include "tests/support/failuretext.h"
#include "tests/support/scriptedserver.h"
#include "tests/support/testfiles.h"
#include "trickleserver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sys/stat.h>

using platform::net::download::Downloader;
using platform::net::download::Status;
using testsupport::readFile;
using testsupport::ScriptedServer;

namespace {

// One mebibyte, 1048576 bytes. Video sizes are set in multiples of it, so the offsets where the
// downloader splits a body can be worked out in the tests.
constexpr qint64 MiB = 1024 * 1024;

// Settings short enough that no test waits long on the clock.
void quick(Downloader &downloader, int timeOut = 2000)
{
    downloader.setTimeOut(timeOut);
    // Waits only 10 between tries instead of the default 5000 checked in agentIsSent, so tests
    // that retry end quickly. The timeout is in milliseconds: 150 shows in the error text as 0.15
    // s.
    downloader.setReconnectAfter(10);
}

// Runs the message loop until the downloader is idle, or until timeoutMs has passed. It returns
// true only when the downloader went idle. Running the loop is needed because the downloader's
// reports reach the test's thread through it, and isBusy only changes when they arrive.
bool finishes(const Downloader &downloader, int timeoutMs = 30000)
{
    return platform::ui::loop::processMessagesUntil([&] { return !downloader.isBusy(); }, timeoutMs);
}

// Turns each recorded statusChanged emission into its enum key name, so a whole sequence compares
// with a QStringList. For example, Process followed by Success gives {"Process", "Success"}.
// QMetaEnum::fromType needs Status to be registered with Q_ENUM.
QStringList statusesOf(const QSignalSpy &spy)
{
    QStringList names;
    for (const auto &signal : spy)
        names.append(QString::fromLatin1(QMetaEnum::fromType<Status>().valueToKey(int(signal[0].value<Status>()))));
    return names;
}

// A header of a request the stand-in recorded; null when it was not sent.
QByteArray headerOf(const standin::RecordedRequest &request, const QByteArray &name)
{
    // Header names are matched without regard to case, and the first match wins.
    for (const auto &header : request.headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    // Returns a null array when the header is absent, so a QCOMPARE against an expected value
    // fails and shows the difference.
    return {};
}

// Every file in the folder, hidden ones included: a temporary file left behind shows here.
QStringList filesIn(const QString &folder)
{
    // The list is sorted by name. Expected lists must be in that order, which is why
    // ".clip.flv.part" comes before "clip.flv" in killedTransferLeavesItsFileToTheNext.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The disk a file takes, holes not counted.
qint64 allocatedBytes(const QString &path)
{
    struct stat status;
    // Returns -1 when stat fails. Callers check for a non-negative value before trusting the size.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    // st_blocks counts 512-byte units. A sparse file that declares 2.5 GB but holds 3 bytes counts
    // only the blocks actually written, not its logical size.
    return qint64(status.st_blocks) * 512;
}

// The hidden file in the folder (a transfer's temporary file) once it holds at least `bytes`; empty until then.
QString hiddenFileHolding(const QString &folder, qint64 bytes)
{
    // QDir::Hidden is needed, or names that start with a dot would not be listed at all.
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        const QFileInfo file(QDir(folder).filePath(name));
        // Compares the logical size. The first dot-named file that is large enough is returned,
        // even if several exist.
        if (name.startsWith(u'.') && file.size() >= bytes)
            return file.filePath();
    }
    return {};
}

// The first bytes of a file.
QByteArray startOf(const QString &path, qint64 bytes)
{
    QFile file(path);
    // Gives an empty array when the file cannot be opened, and fewer than `bytes` bytes when the
    // file is shorter.
    return file.open(QIODevice::ReadOnly) ? file.read(bytes) : QByteArray();
}

// A 200 that declares a length and sends the first bytes of it, and then nothing while the connection stays.
testsupport::ScriptedServer::Answer declaring(qint64 length, const QByteArray &first, const QByteArray &headers = {})
{
    // Each line in `headers` must end in CRLF, because the text is spliced in just before the
    // blank line that ends the head. noRoomFailsAtOnce passes a Content-Encoding line this way.
    return {"HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(length) + "\r\n" + headers + "\r\n" + first};
}

constexpr qint64 DeclaredLength = 2500LL * 1000 * 1000; // 2.5 GB
// 2^59 bytes: far beyond any disk, yet small enough that BeyondAnyDisk - 1 and its decimal text
// are still valid qint64 values for a Content-Range header.
constexpr qint64 BeyondAnyDisk = qint64(1) << 59;       // 512 PiB

} // namespace

// Each test function gets a new StandinServer from init and shares one temporary folder that
// cleanup empties. Tests that need scripted answers build their own ScriptedServer on the stack,
// and it ends with the test.
class TestDownload : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this before every test function and before every data row, so no faults or video
    // sizes carry over from one test to the next.
    void init()
    {
        server = std::make_unique<standin::StandinServer>();
        server->setCatalogue(10, 9);
        // A QVERIFY failure here fails the test before its body runs.
        QVERIFY(server->start());
        QVERIFY(folder.isValid());
    }
    void cleanup()
    {
        // The server is destroyed first, which ends its connections before the files they may have
        // written are removed.
        server.reset();
        // Only files are removed, hidden temporary files included. Folders stay, which is why
        // startRefusals removes "adir" itself.
        for (const QString &name : filesIn(folder.path()))
            QFile::remove(folder.filePath(name));
    }

    void smallVideoEqualsTheServedBytes();
    void largeVideoInTwoRangesOnTwoThreads();
    void gzipBodyIsDecoded_data();
    void gzipBodyIsDecoded();
    void agentIsSent();
    void errorAnswerFailsWithoutSavingIt_data();
    void errorAnswerFailsWithoutSavingIt();
    void cutConnectionIsResumed_data();
    void cutConnectionIsResumed();
    void serverWithoutRangesGetsOneStream();
    void cutWithoutRangesStartsOver();
    void stalledServerTimesOutByTimeWithoutData();
    void slowSteadyServerFinishes();
    void bodyLongerThanItsLengthIsCutToIt();
    void badEncodings_data();
    void badEncodings();
    void emptyBodies_data();
    void emptyBodies();
    void secondStartStopsTheFirst();
    void stopEndsTerminatedAndKeepsTheOldFile();
    void destructorStopsAndJoins();
    void teardownJustAfterStart();
    void startRefusals_data();
    void startRefusals();
    void anyFileName_data();
    void anyFileName();
    void localFileWithinLocalFolder_data();
    void localFileWithinLocalFolder();
    void reportsReachTheDownloadersThread();
    void nextStartFromTheEndReport();
    void declaredLengthIsNotReserved();
    void killedTransferLeavesItsFileToTheNext();
    void noRoomFailsAtOnce_data();
    void noRoomFailsAtOnce();
    void gzipBombFailsAndKeepsTheTarget_data();
    void gzipBombFailsAndKeepsTheTarget();

private:
    // A null token means the server's real download token for that video. Any non-null token, even
    // an empty one, is put into the URL as it is. errorAnswerFailsWithoutSavingIt relies on this
    // to send "WRONG".
    QString videoUrl(int index, const QString &token = {}) const
    {
        const QString id = server->catalogue()->video(index).id;
        return server->baseUrl() + "/get_video?video_id=" + id + "&t="
               + (token.isNull() ? server->downloadToken(id) : token);
    }
    QList<standin::RecordedRequest> videoRequests() const
    {
        // Keeps only /get_video requests and drops anything else the server recorded. The request
        // counts in the tests are therefore counts of transfer requests.
        QList<standin::RecordedRequest> found;
        for (const auto &request : server->requests()) {
            if (request.path() == "/get_video")
                found.append(request);
        }
        return found;
    }
    QString target(const QString &name = QStringLiteral("clip.flv")) const { return folder.filePath(name); }

    // Held through a unique_ptr so cleanup can destroy it between tests. The folder, by contrast,
    // lives as long as the test object.
    std::unique_ptr<standin::StandinServer> server;
    QTemporaryDir folder;
};

void TestDownload::smallVideoEqualsTheServedBytes()
{
    Downloader downloader;
    quick(downloader);
    QSignalSpy statuses(&downloader, &Downloader::statusChanged);
    QSignalSpy progress(&downloader, &Downloader::progress);
    downloader.setUrl(videoUrl(2));
    downloader.setLocalFile(target());
    downloader.start();
    QVERIFY(downloader.isBusy()); // returns at once
    QVERIFY(finishes(downloader));

    const QByteArray flv = server->catalogue()->flv(2);
    QCOMPARE(readFile(target()), flv);
    // Exactly two statuses: a clean transfer reports nothing between Process and Success.
    QCOMPARE(statusesOf(statuses), QStringList({"Process", "Success"}));
    QCOMPARE(downloader.errorText(), QString());
    // The last progress report has done equal to total, both the FLV's length.
    QCOMPARE(progress.last()[0].toLongLong(), flv.size());
    QCOMPARE(progress.last()[1].toLongLong(), flv.size());
    // Only the target is left. The hidden temporary file was renamed or removed.
    QCOMPARE(filesIn(folder.path()), QStringList({"clip.flv"}));
    const auto requests = videoRequests();
    QCOMPARE(requests.size(), 1); // too small to split
    // The first request asks for an open-ended range from byte 0.
    QCOMPARE(headerOf(requests[0], "Range"), QByteArray("bytes=0-"));
}

void TestDownload::largeVideoInTwoRangesOnTwoThreads()
{
    const qint64 size = 3 * MiB + 12345;
    server->setVideoSize(size);
    Downloader downloader;
    quick(downloader);
    downloader.setUrl(videoUrl(1));
    downloader.setLocalFile(target());
    downloader.start();
    QVERIFY(finishes(downloader));
    QCOMPARE(downloader.status(), Status::Success);

    QVERIFY(readFile(target()) == standin::SyntheticBody::bytes(0, size));
    const auto requests = videoRequests();
    QCOMPARE(requests.size(), 2);
    QCOMPARE(headerOf(requests[0], "Range"), QByteArray("bytes=0-"));
    // The second part starts at half the size, rounded down to a 64 KiB multiple. Here 3158073 / 2
    // = 1579036, which rounds down to 24 × 65536 = 1572864, so the request reads
    // bytes=1572864-3158072.
    const qint64 middle = size / 2 / (64 * 1024) * (64 * 1024);
    QCOMPARE(headerOf(requests[1], "Range"), "bytes=" + QByteArray::number(middle) + '-' + QByteArray::number(size - 1));
    // The two parts came over different connections, one for each thread.
    QVERIFY(requests[0].connection != requests[1].connection);
    QCOMPARE(filesIn(folder.path()), QStringList({"clip.flv"}));
}

void TestDownload::gzipBodyIsDecoded_data()
{
    QTest::addColumn<qint64>("videoSize"); // 0: the catalogue's small FLV, compressed
    QTest::addColumn<int>("threads");      // 1: decoded once it has arrived, else while it arrives
    // 0LL, not 0, because QtTest requires a row value's type to match the column type qint64.
    QTest::newRow("small, compressed") << 0LL << 2;
    QTest::newRow("large, stored blocks") << 20 * MiB + 3 << 2;
    QTest::newRow("large, one thread") << 20 * MiB + 3 << 1;
}

void TestDownload::gzipBodyIsDecoded()
{
    QFETCH(qint64, videoSize);
    QFETCH(int, threads);
    server->setGzip(true);
    server->setVideoSize(videoSize);
    Downloader downloader;
    quick(downloader);
    downloader.setThreadCount(threads);
    downloader.setUrl(videoUrl(3));
    downloader.setLocalFile(target());
    downloader.start();
    QVERIFY(finishes(downloader));
    QCOMPARE(downloader.errorText(), QString());
    QCOMPARE(downloader.status(), Status::Success);

    // A size of 0 means the catalogue's own FLV. Otherwise the server sends SyntheticBody bytes of
    // that size.
    const QByteArray expected = videoSize > 0 ? standin::SyntheticBody::bytes(0, videoSize) : server->catalogue()->flv(3);
    QVERIFY(readFile(target()) == expected);
    const auto requests = videoRequests();
    QCOMPARE(requests.size(), 1); // an encoded body is never split
    // Compressed bodies are asked for explicitly in the request.
    QCOMPARE(headerOf(requests[0], "Accept-Encoding"), QByteArray("gzip"));
    QCOMPARE(filesIn(folder.path()), QStringList({"clip.flv"}));
}

void TestDownload::agentIsSent()
{
    Downloader downloader;
    // These are the defaults before any setter runs, so the requests below carry the default agent
    // text.
    QCOMPARE(downloader.internetAgent(), QStringLiteral("Clever Internet Suite"));
    QCOMPARE(downloader.threadCount(), 2);
    QCOMPARE(downloader.batchSize(), 4096);
    QCOMPARE(downloader.tryCount(), 5);
    QCOMPARE(downloader.timeOut(), 5000);
    QCOMPARE(downloader.reconnectAfter(), 5000);
    // At 2 MiB the body is split into two ranges by the default two threads, so the agent is
    // checked on both connections.
    server->setVideoSize(2 * MiB);
    downloader.setUrl(videoUrl(0));
    downloader.setLocalFile(target());
    downloader.start();
    QVERIFY(finishes(downloader));
    const auto requests = videoRequests();
    QCOMPARE(requests.size(), 2);
    for (const auto &request : requests)
        QCOMPARE(headerOf(request, "User-Agent"), QByteArray("Clever Internet Suite"));
}

void TestDownload::errorAnswerFailsWithoutSavingIt_data()
{
    QTest::addColumn<QString>("videoId"); // empty: a video of the catalogue
    QTest::addColumn<QString>("token");   // null: the video's own
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("code");

    QTest::newRow("404 unknown video") << "NOSUCHVIDEO" << "x" << "" << "404";
    QTest::newRow("403 wrong token") << "" << "WRONG" << "" << "403";
    // A null token takes the video's real token, so the request itself is valid and only the fault
    // rule makes the answer fail.
    QTest::newRow("500") << "" << QString() << "status:500@/get_video" << "500";
    QTest::newRow("503") << "" << QString() << "status:503@/get_video" << "503";
}

void TestDownload::errorAnswerFailsWithoutSavingIt()
{
    QFETCH(QString, videoId);
    QFETCH(QString, token);
    QFETCH(QString, fault);
    QFETCH(QString, code);
    if (!fault.isEmpty())
        server->addFault(*standin::FaultRule::parse(fault));
    // A file from before shows that a failed transfer leaves an existing target untouched.
    QVERIFY(testsupport::writeFile(target(), "the file from before"));

    Downloader downloader;
    quick(downloader);
    QSignalSpy statuses(&downloader, &Downloader::statusChanged);
    // An unknown id is not in the catalogue, so its URL is built by hand instead of through
    // videoUrl.
    downloader.setUrl(videoId.isEmpty() ? videoUrl(1, token)
                                        : server->baseUrl() + "/get_video?video_id=" + videoId + "&t=" + token);
    downloader.setLocalFile(target());
    downloader.start();
    QVERIFY(finishes(downloader));

    QCOMPARE(statusesOf(statuses), QStringList({"Process", "Failed"}));
    // QVERIFY2 prints the whole error text when the code is missing from it.
    QVERIFY2(downloader.errorText().contains(code), qPrintable(downloader.errorText()));
    QCOMPARE(readFile(target()), QByteArray("the file from before"));
    QCOMPARE(filesIn(folder.path()), QStringList({"clip.flv"}));
    QCOMPARE(videoRequests().size(), 1); // an answer is not asked for again
}

void TestDownload::cutConnectionIsResumed_data()
{
    QTest::addColumn<qint64>("videoSize");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QByteArrayList>("ranges");

    const qint64 size = 2 * MiB;
    // 2 MiB splits at exactly 1048576. The first part is cut after 70000 bytes, so it resumes from
    // 70000 up to 1048575, the byte before the second part.
    QTest::newRow("first of two parts") << size << "1*cut:70000@/get_video"
                                        << QByteArrayList{"bytes=0-", "bytes=1048576-2097151", "bytes=70000-1048575"};
    QTest::newRow("one stream") << 0LL << "1*cut:1000@/get_video" << QByteArrayList{"bytes=0-", "bytes=1000-LAST"};
}

void TestDownload::cutConnectionIsResumed()
{
    QFETCH(qint64, videoSize);
    QFETCH(QString, fault);
    QFETCH(QByteArrayList, ranges);
    server->setVideoSize(videoSize);
    server->addFault(*standin::FaultRule::parse(fault));

    Downloader downloader;
    quick(downloader);
    QSignalSpy statuses(&downloader, &Downloader::statusChanged);
    downloader.setUrl(videoUrl(5));
    downloader.setLocalFile(target());
    downloader.start();
    QVERIFY(finishes(downloader));

    // A recoverable cut is reported as Errors before the transfer goes on to Success.
    QCOMPARE(statusesOf(statuses), QStringList({"Process", "Errors", "Success"}));
    const QByteArray expected = videoSize > 0 ? standin::SyntheticBody::bytes(0, videoSize) : server->catalogue()->flv(5);
    QVERIFY(readFile(target()) == expected);
    // A non-const reference, so each range is replaced inside the list.
    for (QByteArray &range : ranges)
        range.replace("LAST", QByteArray::number(expected.size() - 1));
    // The network layer may send a cut request once more by itself before the downloader sees the cut: the
    // ranges asked for are these, each at least once.
    QByteArrayList sent;
    for (const auto &request : videoRequests())
        sent.append(headerOf(request, "Range"));
    // Each expected range was sent, and the loop below checks that each sent range was expected.
    // Together they compare the two as sets, so repeated requests pass.
    for (const QByteArray &range : std::as_const(ranges))
        QVERIFY2(sent.contains(range), sent.join(", ").constData());
    for (const QByteArray &range : std::as_const(sent))
        QVERIFY2(ranges.contains(range), sent.join(", ").constData());
}

void TestDownload::serverWithoutRangesGetsOneStream()
{
    ScriptedServer plain;
    const QByteArray body = standin::SyntheticBody::bytes(0, 2 * MiB);
    // ScriptedServer::ok answers with the whole body, so the downloader learns the server gives no
    // range.
    plain.setAnswer("/video", ScriptedServer::ok(body, "video/x-flv"));
    Downloader downloader;
    quick(downloader);
    downloader.setUrl(plain.base() + "/video");
    downloader.setLocalFile(target());
    downloader.start();
    QVERIFY(finishes(downloader));
    QCOMPARE(downloader.status(), Status::Success);
    QVERIFY(readFile(target()) == body);
    // A single request: the downloader did not try a second range on a server that sent the whole
    // body.
    QCOMPARE(plain.targets().size(), 1);
}

void TestDownload::cutWithoutRangesStartsOver()
{
    // Every try is cut at the same place, and the server serves no ranges: each try starts from the start, and
    // once TryCount tries in a row brought nothing new the transfer fails.
    ScriptedServer cutting;
    cutting.setAnswer("/video", ScriptedServer::cut("0123456789", 100));
    Downloader downloader;
    quick(downloader);
    // Three tries, so at least three requests are expected before the transfer fails.
    downloader.setTryCount(3);
    downloader.setUrl(cutting.base() + "/video");
    downloader.setLocalFile(target());
    downloader.start();
    QVERIFY(finishes(downloader));
    QCOMPARE(downloader.status(), Status::Failed);
    const QList<QByteArray> heads = cutting.requests();
    QVERIFY2(heads.size() >= 3, qPrintable(QString::number(heads.size())));
    // Only the first request asks for a range.
    QVERIFY(heads[0].contains("Range: bytes=0-"));
    for (qsizetype i = 1; i < heads.size(); ++i)
        QVERIFY(!heads[i].contains("Range:")); // the whole body again
    // No file at all: with no earlier target, the failed transfer also removed its temporary file.
    QCOMPARE(filesIn(folder.path()), QStringList());
}

void TestDownload::stalledServerTimesOutByTimeWithoutData()
{
    ScriptedServer stalling;
    // Declares 100 bytes, sends 10, then sends nothing more while the connection stays open.
    stalling.setAnswer("/video", {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n0123456789"});
    Downloader downloader;
    quick(downloader, 150);
    downloader.setTryCount(2);
    downloader.setUrl(stalling.base() + "/video");
    downloader.setLocalFile(target());
    QElapsedTimer clock;
    clock.start();
    downloader.start();
    QVERIFY(finishes(downloader, 10000));
    QCOMPARE(downloader.status(), Status::Failed);
    // The 150 ms timeout appears in the text as seconds with two decimals.
    QVERIFY2(downloader.errorText().contains("No data came for 0.15 s"), qPrintable(downloader.errorText()));
    // Two tries, each waiting the full 150 ms of silence, take at least 300 ms.
    QVERIFY(clock.elapsed() >= 2 * 150);
    // The upper bound shows the 10 between tries adds almost nothing.
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    // Exactly tryCount requests were made.
    QCOMPARE(stalling.targets().size(), 2);
    QCOMPARE(filesIn(folder.path()), QStringList());
}

void TestDownload::slowSteadyServerFinishes()
{
    // Half as long again in all as TimeOut, never a gap near as long.
    TrickleServer trickle(100, 15);
    Downloader downloader;
    quick(downloader, 1000);
    // With a single try, any timeout would fail the transfer. Success shows the timeout measures
    // silence, not the length of the whole transfer.
    downloader.setTryCount(1);
    downloader.setUrl(trickle.base() + "/video");
    downloader.setLocalFile(target());
    QElapsedTimer clock;
    clock.start();
    downloader.start();
    QVERIFY(finishes(downloader, 20000));
    QCOMPARE(downloader.errorText(), QString());
    QCOMPARE(readFile(target()), TrickleServer::body(100));
    // The transfer ran longer than TimeOut in total and still succeeded.
    QVERIFY(clock.elapsed() > 1000);
}

void TestDownload::bodyLongerThanItsLengthIsCutToIt()
{
    ScriptedServer longer;
    // Declares 5 bytes, sends 10, and then closes the connection.
    longer.setAnswer("/video", ScriptedServer::closing("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n0123456789"));
    Downloader downloader;
    quick(downloader);
    downloader.setUrl(longer.base() + "/video");
    downloader.setLocalFile(target());
    downloader.start();
    QVERIFY(finishes(downloader));
    QCOMPARE(downloader.status(), Status::Success);
    // Only the declared length is written, and the extra bytes are dropped.
    QCOMPARE(readFile(target()), QByteArray("01234"));
}

void TestDownload::badEncodings_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QString>("error");

    // Builds a 200 answer with the given Content-Encoding and an exact Content-Length.
    const auto answer = [](const QByteArray &encoding, const QByteArray &body) {
        return "HTTP/1.1 200 OK\r\nContent-Encoding: " + encoding + "\r\nContent-Length: "
               + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    };
    QTest::newRow("not gzip") << answer("gzip", "<html>an error page</html>") << "compressed, but it is not";
    QTest::newRow("damaged gzip") << answer("gzip", QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10)
                                                        + QByteArray(64, '\xff'))
                                  << "damaged";
    // An encoding the downloader does not decode fails instead of saving the body as it is.
    QTest::newRow("unknown encoding") << answer("br", "compressed") << "cannot be decoded";
}

void TestDownload::badEncodings()
{
    QFETCH(QByteArray, raw);
    QFETCH(QString, error);
    ScriptedServer encoded;
    encoded.setAnswer("/video", {raw});
    Downloader downloader;
    quick(downloader);
    downloader.setUrl(encoded.base() + "/video");
    downloader.setLocalFile(target());
    downloader.start();
    QVERIFY(finishes(downloader));
    QCOMPARE(downloader.status(), Status::Failed);
    QVERIFY2(downloader.errorText().contains(error), qPrintable(downloader.errorText()));
    // Nothing is left behind after a decoding failure.
    QCOMPARE(filesIn(folder.path()), QStringList());
}

void TestDownload::emptyBodies_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::newRow("200 with no body") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    QTest::newRow("416, nothing to send")
        << QByteArray("HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */0\r\nContent-Length: 5\r\n\r\nempty");
}

void TestDownload::emptyBodies()
{
    QFETCH(QByteArray, raw);
    ScriptedServer empty;
    empty.setAnswer("/video", {raw});
    Downloader downloader;
    quick(downloader);
    downloader.setUrl(empty.base() + "/video");
    downloader.setLocalFile(target());
    downloader.start();
    QVERIFY(finishes(downloader));
    // Both answers are successes that produce an empty target file.
    QCOMPARE(downloader.errorText(), QString());
    QCOMPARE(downloader.status(), Status::Success);
    QCOMPARE(readFile(target()), QByteArray());
}

void TestDownload::secondStartStopsTheFirst()
{
    // The fault applies only to video 1's query, so the second start, for video 2, is served
    // normally.
    server->addFault(*standin::FaultRule::parse("slow:20000@/get_video?video_id=" + server->catalogue()->video(1).id));
    Downloader downloader;
    // A 30 s timeout, so the first transfer is ended by the second start and not by a timeout.
    quick(downloader, 30000);
    QSignalSpy statuses(&downloader, &Downloader::statusChanged);
    downloader.setUrl(videoUrl(1));
    downloader.setLocalFile(target("first.flv"));
    downloader.start();
    // Waits until the first request has reached the server, so the second start meets a transfer
    // in progress.
    QTRY_VERIFY(!videoRequests().isEmpty());

    QElapsedTimer clock;
    clock.start();
    downloader.setUrl(videoUrl(2));
    downloader.setLocalFile(target("second.flv"));
    downloader.start();
    QVERIFY(clock.elapsed() < 2000); // the first was stopped, not waited for
    QVERIFY(finishes(downloader));

    // The first transfer reports Terminated before the second reports its own Process.
    QCOMPARE(statusesOf(statuses), QStringList({"Process", "Terminated", "Process", "Success"}));
    QCOMPARE(readFile(target("second.flv")), server->catalogue()->flv(2));
    // Neither first.flv nor its temporary file is left.
    QCOMPARE(filesIn(folder.path()), QStringList({"second.flv"}));
}

void TestDownload::stopEndsTerminatedAndKeepsTheOldFile()
{
    server->addFault(*standin::FaultRule::parse("slow:20000@/get_video"));
    QVERIFY(testsupport::writeFile(target(), "kept"));
    Downloader downloader;
    quick(downloader, 30000);
    QSignalSpy busy(&downloader, &Downloader::busyChanged);
    downloader.setUrl(videoUrl(1));
    downloader.setLocalFile(target());
    downloader.start();
    QTRY_VERIFY(!videoRequests().isEmpty());
    downloader.stop();
    QVERIFY(downloader.isBusy()); // until its threads have ended
    QVERIFY(finishes(downloader, 5000));
    QCOMPARE(downloader.status(), Status::Terminated);
    // Exactly two changes: busy, then idle.
    QCOMPARE(busy.size(), 2);
    QCOMPARE(readFile(target()), QByteArray("kept"));
    // The stopped transfer's temporary file is gone and the old target stays as it was.
    QCOMPARE(filesIn(folder.path()), QStringList({"clip.flv"}));
    downloader.stop(); // idle: nothing happens
    QCOMPARE(busy.size(), 2);
}

void TestDownload::destructorStopsAndJoins()
{
    server->addFault(*standin::FaultRule::parse("slow:20000@/get_video"));
    QElapsedTimer clock;
    {
        Downloader downloader;
        quick(downloader, 30000);
        downloader.setUrl(videoUrl(1));
        downloader.setLocalFile(target());
        downloader.start();
        QTRY_VERIFY(!videoRequests().isEmpty());
        // The clock starts just before the scope ends, so it measures the destructor alone.
        clock.start();
    }
    // Under 2 s while the server stalls, so the destructor ended the transfer instead of waiting
    // for it.
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(filesIn(folder.path()), QStringList());
}

// Closing the window during a download may tear a transfer down while its session is still handing the
// second thread its first work: the session must never reach a helper that the teardown already ended.
void TestDownload::teardownJustAfterStart()
{
    // 4 MiB is split between the two threads, so the second thread's first work is under way when
    // the teardown begins.
    server->setVideoSize(4 * 1024 * 1024);
    for (int round = 0; round < 200; ++round) {
        {
            Downloader downloader;
            quick(downloader);
            downloader.setUrl(videoUrl(1));
            downloader.setLocalFile(target());
            downloader.start();
            // Odd rounds pause for (round % 7) × 100 microseconds before the destructor. For
            // example, round 3 pauses 300 µs and round 7 pauses 0. Even rounds destroy at once.
            if (round % 2)
                QThread::usleep(round % 7 * 100); // at every step of the session's start, in turn
        }
        // A transfer that ended before its teardown (the pause may last long on a loaded machine) leaves its
        // whole file; any other leaves nothing, no temporary file above all.
        const QStringList left = filesIn(folder.path());
        if (left == QStringList{QStringLiteral("clip.flv")}) {
            // A kept file must be whole, and it is removed so the next round starts with an empty
            // folder.
            QCOMPARE(QFileInfo(target()).size(), qint64(4 * 1024 * 1024));
            QVERIFY(QFile::remove(target()));
        } else {
            // Joining the names makes a failure print whatever was left behind.
            QCOMPARE(left.join(QStringLiteral(", ")), QString());
        }
    }
}

void TestDownload::startRefusals_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");

    QTest::newRow("folder is a file") << "/video" << "afile/clip.flv" << "Cannot create the file clip.flv";
    QTest::newRow("folder missing") << "/video" << "missing/clip.flv" << "Cannot create the file clip.flv";
    QTest::newRow("target is a folder") << "/video" << "adir" << "is a folder";
    QTest::newRow("no file") << "/video" << "" << "No file to download into";
    QTest::newRow("not http") << "ftp://127.0.0.1/video" << "clip.flv" << "Not an http or https address";
}

void TestDownload::startRefusals()
{
    QFETCH(QString, url);
    QFETCH(QString, file);
    QFETCH(QString, message);
    QVERIFY(testsupport::writeFile(target("afile"), "a file"));
    QVERIFY(QDir(folder.path()).mkpath("adir"));

    Downloader downloader;
    QSignalSpy statuses(&downloader, &Downloader::statusChanged);
    // A URL that starts with a slash is joined to the server's base, and any other URL is used as
    // it is.
    downloader.setUrl(url.startsWith(u'/') ? server->baseUrl() + url : url);
    // An empty file name stays empty instead of becoming the folder's own path.
    downloader.setLocalFile(file.isEmpty() ? file : target(file));
    // The refusal happens inside start, and its text must also appear as errorText afterwards.
    const QString failure = testsupport::failureOf([&] { downloader.start(); });
    QVERIFY2(failure.contains(message), qPrintable(failure));
    QVERIFY(!downloader.isBusy());
    QCOMPARE(downloader.status(), Status::Failed);
    QCOMPARE(downloader.errorText(), failure);
    // Only Failed: start refuses before any Process is reported.
    QCOMPARE(statusesOf(statuses), QStringList({"Failed"}));
    QVERIFY(videoRequests().isEmpty());
    // cleanup removes only files, so the folder made for this row is removed here.
    QDir(folder.path()).rmdir("adir");
}

void TestDownload::anyFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("blanks and &") << "a clip & more.flv";
    QTest::newRow("quotes") << "say \"hi\" 'there'.flv";
    QTest::newRow("non-Latin letters") << QStringLiteral("çığ ışık видео.flv");
    QTest::newRow("no extension") << "clip";
    QTest::newRow("leading dash") << "-clip.flv";
}

void TestDownload::anyFileName()
{
    QFETCH(QString, name);
    Downloader downloader;
    quick(downloader);
    downloader.setUrl(videoUrl(6));
    // The folder ends in a slash and the name is relative, so the target is the name inside the
    // temporary folder.
    downloader.setLocalFolder(folder.path() + "/");
    downloader.setLocalFile(name);
    downloader.start();
    QVERIFY(finishes(downloader));
    QCOMPARE(downloader.errorText(), QString());
    QCOMPARE(readFile(folder.filePath(name)), server->catalogue()->flv(6));
    // The file is saved under exactly the given name, with nothing added or changed.
    QCOMPARE(filesIn(folder.path()), QStringList({name}));
}

void TestDownload::localFileWithinLocalFolder_data()
{
    QTest::addColumn<QString>("localFolder");
    QTest::addColumn<QString>("localFile");
    QTest::addColumn<QString>("expected");

    QTest::newRow("absolute file, its own folder") << "/v/" << "/v/clip.flv" << "/v/clip.flv";
    // An absolute file ignores the folder.
    QTest::newRow("absolute file, another folder") << "/elsewhere/" << "/v/clip.flv" << "/v/clip.flv";
    QTest::newRow("relative file within the folder") << "/v/" << "clip.flv" << "/v/clip.flv";
    // A missing slash is added between the folder and the file.
    QTest::newRow("folder without a slash") << "/v" << "clip.flv" << "/v/clip.flv";
    QTest::newRow("no folder") << "" << "clip.flv" << "clip.flv";
    // No file gives an empty path even when a folder is set.
    QTest::newRow("no file") << "/v/" << "" << "";
}

void TestDownload::localFileWithinLocalFolder()
{
    QFETCH(QString, localFolder);
    QFETCH(QString, localFile);
    Downloader downloader;
    downloader.setLocalFolder(localFolder);
    downloader.setLocalFile(localFile);
    // The getters return the values as they were set. Only targetPath combines them, and nothing
    // is created on disk.
    QCOMPARE(downloader.localFolder(), localFolder);
    QCOMPARE(downloader.localFile(), localFile);
    QTEST(downloader.targetPath(), "expected");
}

void TestDownload::reportsReachTheDownloadersThread()
{
    server->setVideoSize(8 * MiB);
    Downloader downloader;
    quick(downloader);
    QList<QThread *> threads;
    qint64 lastDone = -1;
    bool ordered = true;
    // Records the thread each report runs on. It also checks that done never falls and never
    // exceeds a known total; a negative total counts as unknown.
    connect(&downloader, &Downloader::progress, this, [&](qint64 done, qint64 total) {
        threads.append(QThread::currentThread());
        ordered = ordered && done >= lastDone && (total < 0 || done <= total);
        lastDone = done;
    });
    downloader.setUrl(videoUrl(4));
    downloader.setLocalFile(target());
    downloader.start();
    QVERIFY(finishes(downloader));
    QCOMPARE(downloader.status(), Status::Success);
    QVERIFY(ordered);
    QCOMPARE(lastDone, 8 * MiB);
    // The counters the downloader keeps agree with the last report.
    QCOMPARE(downloader.bytesProceed(), 8 * MiB);
    QCOMPARE(downloader.totalBytes(), 8 * MiB);
    // Every report ran on the test's thread.
    for (QThread *thread : std::as_const(threads))
        QCOMPARE(thread, QThread::currentThread());
}

void TestDownload::nextStartFromTheEndReport()
{
    Downloader downloader;
    quick(downloader);
    QList<bool> busy;
    connect(&downloader, &Downloader::busyChanged, this, [&](bool value) { busy.append(value); });
    connect(&downloader, &Downloader::statusChanged, this, [&](Status status) {
        // The localFile check makes the chain run once: the second transfer's Success does not
        // start a third.
        if (status == Status::Success && downloader.localFile() == target("first.flv")) {
            downloader.setUrl(videoUrl(3));
            downloader.setLocalFile(target("second.flv"));
            downloader.start();
        }
    });
    downloader.setUrl(videoUrl(2));
    downloader.setLocalFile(target("first.flv"));
    downloader.start();
    QVERIFY(finishes(downloader));
    // The first transfer's idle report would have come after the second had started.
    QCOMPARE(busy, QList<bool>({true, true, false}));
    QCOMPARE(readFile(target("first.flv")), server->catalogue()->flv(2));
    QCOMPARE(readFile(target("second.flv")), server->catalogue()->flv(3));
}

// A server that declares gigabytes and sends a few bytes takes a few bytes of disk, not what it declared.
void TestDownload::declaredLengthIsNotReserved()
{
    ScriptedServer declarer;
    declarer.setAnswer("/video", declaring(DeclaredLength, "FLV"));
    Downloader downloader;
    // A long timeout, so the silent server is not timed out while the test looks at the disk.
    quick(downloader, 30000);
    downloader.setUrl(declarer.base() + "/video");
    downloader.setLocalFile(target());
    downloader.start();
    QString temporary;
    // The assignment inside the lambda keeps the path found on the last poll.
    QVERIFY(QTest::qWaitFor([&] { return !(temporary = hiddenFileHolding(folder.path(), 3)).isEmpty(); }, 10000));
    const qint64 allocated = allocatedBytes(temporary);
    qInfo("%lld bytes declared, 3 sent: %lld bytes of disk taken", DeclaredLength, allocated);
    // At most 1 MiB of disk for 3 bytes written, against the 2.5 GB declared.
    QVERIFY2(allocated >= 0 && allocated <= 1024 * 1024, qPrintable(QString::number(allocated)));
    QTRY_COMPARE(downloader.totalBytes(), DeclaredLength);
    // The temporary file is the target's name with a leading dot and a .part suffix.
    QCOMPARE(QFileInfo(temporary).fileName(), QStringLiteral(".clip.flv.part"));
    downloader.stop();
    QVERIFY(finishes(downloader));
    // Stopping removes the temporary file. No target existed before, so nothing remains.
    QCOMPARE(filesIn(folder.path()), QStringList());
}

// A transfer killed in the middle (in a process of its own) leaves its file under the target's temporary name.
// While it lives, another transfer of the same target writes elsewhere and leaves that file alone; once it is
// dead, the next transfer of the target removes it.
void TestDownload::killedTransferLeavesItsFileToTheNext()
{
    const QByteArray sent(64 * 1024, 'v');
    ScriptedServer declarer;
    declarer.setAnswer("/video", declaring(DeclaredLength, sent));
    QProcess child;
    // The child's output goes to the test's own output.
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    // Runs the child program with the URL and the target as its two arguments.
    child.start(QStringLiteral(KLIPORA_DOWNLOAD_CHILD), {declarer.base() + "/video", target()});
    QVERIFY(child.waitForStarted());
    QString leftover;
    QVERIFY(QTest::qWaitFor([&] { return !(leftover = hiddenFileHolding(folder.path(), sent.size())).isEmpty(); }, 20000));
    // Waits until the child's first 64 KiB are on disk and match what was sent.
    QVERIFY(QTest::qWaitFor([&] { return startOf(leftover, sent.size()) == sent; }, 20000));

    // Alive: its file is not touched.
    const QFileInfo before(leftover);
    Downloader downloader;
    quick(downloader);
    downloader.setUrl(videoUrl(1));
    downloader.setLocalFile(target());
    // Same target, while the child is still alive.
    downloader.start();
    QVERIFY(finishes(downloader));
    QCOMPARE(downloader.status(), Status::Success);
    QCOMPARE(readFile(target()), server->catalogue()->flv(1));
    // The child's temporary file is listed first, because of the sorted order.
    QCOMPARE(filesIn(folder.path()), QStringList({QFileInfo(leftover).fileName(), "clip.flv"}));
    QCOMPARE(QFileInfo(leftover).size(), before.size());
    QCOMPARE(QFileInfo(leftover).fileTime(QFileDevice::FileModificationTime),
             before.fileTime(QFileDevice::FileModificationTime));
    // The child still runs, so the checks above were made against a live transfer.
    QCOMPARE(child.state(), QProcess::Running);

    child.kill(); // SIGKILL: nothing of it runs any more
    QVERIFY(child.waitForFinished());
    const qint64 allocated = allocatedBytes(leftover);
    qInfo("a transfer killed after %lld bytes of %lld declared left %s, %lld bytes of disk",
          qint64(sent.size()), DeclaredLength, qPrintable(QFileInfo(leftover).fileName()), allocated);
    QCOMPARE(QFileInfo(leftover).fileName(), QStringLiteral(".clip.flv.part"));
    // A killed transfer takes at most 2 MiB of disk, despite the 2.5 GB declared.
    QVERIFY2(allocated <= 2 * 1024 * 1024, qPrintable(QString::number(allocated)));

    downloader.setUrl(videoUrl(2));
    downloader.start();
    QVERIFY(finishes(downloader));
    QCOMPARE(downloader.status(), Status::Success);
    QCOMPARE(readFile(target()), server->catalogue()->flv(2));
    // The child's file is now gone, removed by this transfer.
    QCOMPARE(filesIn(folder.path()), QStringList({"clip.flv"}));
}

void TestDownload::noRoomFailsAtOnce_data()
{
    QTest::addColumn<QByteArray>("raw");
    const QByteArray length = QByteArray::number(BeyondAnyDisk);
    // .raw takes the answer's bytes out of the Answer that declaring builds.
    QTest::newRow("length") << declaring(BeyondAnyDisk, "FLV").raw;
    // A 206 whose Content-Range states a complete length of BeyondAnyDisk.
    QTest::newRow("range") << "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-" + QByteArray::number(BeyondAnyDisk - 1)
                                  + "/" + length + "\r\nContent-Length: " + length + "\r\n\r\nFLV";
    QTest::newRow("gzip-encoded") << declaring(BeyondAnyDisk, "\x1f\x8b\x08\x00", "Content-Encoding: gzip\r\n").raw;
}

// A declared length that cannot fit fails the transfer before its body is taken, with the target as it was.
void TestDownload::noRoomFailsAtOnce()
{
    QFETCH(QByteArray, raw);
    ScriptedServer declarer;
    declarer.setAnswer("/video", {raw});
    QVERIFY(testsupport::writeFile(target(), "the file from before"));
    Downloader downloader;
    // A long timeout, so a quick end can only come from the room check.
    quick(downloader, 30000);
    downloader.setUrl(declarer.base() + "/video");
    downloader.setLocalFile(target());
    QElapsedTimer clock;
    clock.start();
    downloader.start();
    QVERIFY(finishes(downloader, 10000));
    // Under 5 s with a 30 s timeout shows the transfer failed before reading the body.
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(downloader.status(), Status::Failed);
    QCOMPARE(downloader.errorText(), QStringLiteral("There is no room for the file"));
    // One request: a lack of room is not retried.
    QCOMPARE(declarer.targets().size(), 1);
    QCOMPARE(readFile(target()), QByteArray("the file from before"));
    QCOMPARE(filesIn(folder.path()), QStringList({"clip.flv"}));
}

void TestDownload::gzipBombFailsAndKeepsTheTarget_data()
{
    QTest::addColumn<int>("threads"); // 1: decoded once it has arrived, else while it arrives
    QTest::newRow("decoded while it arrives") << 2;
    QTest::newRow("decoded once it arrived") << 1;
}

// 16 MiB of zeros compressed to some 16 KiB: far more than the decoder lets a body grow.
void TestDownload::gzipBombFailsAndKeepsTheTarget()
{
    QFETCH(int, threads);
    // 16 MiB of zero bytes, compressed in memory.
    const QByteArray bomb = standin::gzipCompress(QByteArray(16 * MiB, '\0'));
    QVERIFY(!bomb.isEmpty());
    ScriptedServer bomber;
    bomber.setAnswer("/video", {"HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: "
                                + QByteArray::number(bomb.size()) + "\r\n\r\n" + bomb});
    QVERIFY(testsupport::writeFile(target(), "the file from before"));
    Downloader downloader;
    quick(downloader);
    downloader.setThreadCount(threads);
    downloader.setUrl(bomber.base() + "/video");
    downloader.setLocalFile(target());
    downloader.start();
    QVERIFY(finishes(downloader));
    QCOMPARE(downloader.status(), Status::Failed);
    // About 16 KiB of body allows at most about 320 KiB once decoded, far below the 16 MiB this
    // body holds.
    QVERIFY2(downloader.errorText().contains("decodes to more than 20 times its size"), qPrintable(downloader.errorText()));
    QCOMPARE(readFile(target()), QByteArray("the file from before"));
    QCOMPARE(filesIn(folder.path()), QStringList({"clip.flv"}));
}

// Builds the application object and runs every private slot. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestDownload)
#include "tst_platform_download.moc"
