// The plain client behind HttpFileDownloader and fetch() for http:// URLs: what it adds to the network layer's
// transfers (kept connections, the single resend, its bounds) and that it sends what the worker's manager sends.
// The behaviour both ways share is tested in tst_platform_net, which runs once each way.

#include "droppingserver.h"
#include "platform/net/httpdownloader.h"
#include "platform/net/httpfetch.h"
#include "platform/net/networker.h"
#include "platform/net/transfer.h"
#include "tests/support/scriptedserver.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTest>

using platform::net::fetch;
using platform::net::FetchOptions;
using platform::net::HttpFileDownloader;
using platform::net::NetWorker;
using platform::net::urlFromText;
using testsupport::readFile;
using testsupport::ScriptedServer;
using testsupport::writeFile;

namespace {

// Status line that the answers here share, each test adding its own fields after it.
const QByteArray Ok = "HTTP/1.1 200 OK\r\n";
// A bound far above every body served here, for the transfers that are not about their bound.
constexpr qint64 AnyBody = 64 * 1024 * 1024;

// The same GET through the network worker's manager, whatever the plain client would do.
bool getThroughWorker(const QUrl &url, const FetchOptions &options = {})
{
    // Starts a GET on the worker's manager and calls done when the transfer ends, whatever its
    // result. Callers judge by what the server received, not by the transfer's end.
    const NetWorker::Outcome outcome = NetWorker::run([&](QNetworkAccessManager &manager, const NetWorker::Done &done) {
        platform::net::watchTransfer(platform::net::startGet(manager, url, options), {}, {AnyBody, {}},
                                     [done](const platform::net::TransferEnd &) { done(); });
    });
    return outcome == NetWorker::Outcome::Done;
}

QByteArray cookieField(const QByteArray &head)
{
    // Skips the 8 characters of "Cookie: " and trims the CR left over from splitting on LF.
    // Returns empty when there is no such line.
    for (const QByteArray &line : head.split('\n'))
        if (line.startsWith("Cookie: "))
            return line.mid(8).trimmed();
    return {};
}

HttpFileDownloader::Options stallingAfter(int ms)
{
    // Only the stall time-out is set, and the other options keep their defaults.
    HttpFileDownloader::Options options;
    options.stallTimeoutMs = ms;
    return options;
}

} // namespace

class TestPlainHttp : public QObject
{
    Q_OBJECT

private slots:
    // Each test and each data row gets a fresh server and directory, so the connection and target
    // counts start from nothing.
    void init()
    {
        server = std::make_unique<ScriptedServer>();
        server->setAnswer("/ok", ScriptedServer::ok("hello"));
        server->setAnswer("/missing", ScriptedServer::status(404, "not here"));
        server->setAnswer("/hop", ScriptedServer::redirect("/hop2"));
        server->setAnswer("/hop2", ScriptedServer::redirect("/ok"));
        // /loop redirects to itself, which the redirect-limit test uses.
        server->setAnswer("/loop", ScriptedServer::redirect("/loop"));
        server->setAnswer("/silent", ScriptedServer::silence());
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
    }
    void cleanup()
    {
        server.reset();
        dir.reset();
    }

    void requestIsTheWorkers_data();
    void requestIsTheWorkers();
    void cookiesAreSharedWithTheWorker();
    void oneConnectionCarriesEveryKindOfAnswer();
    void connectionClosedByTheServerIsReplaced();
    void requestDroppedOnKeptConnectionIsSentAgain_data();
    void requestDroppedOnKeptConnectionIsSentAgain();
    void sentAgainOnlyOnceAndOnlyOnKeptConnections_data();
    void sentAgainOnlyOnceAndOnlyOnKeptConnections();
    void bodyFraming_data();
    void bodyFraming();
    void headIsBounded_data();
    void headIsBounded();
    void fetchOutcomes_data();
    void fetchOutcomes();
    void redirectLimit_data();
    void redirectLimit();
    void redirectsStayOnKeptConnections();
    void httpsRedirectGoesOnThroughTheWorker();
    void timeOuts_data();
    void timeOuts();
    void configuredProxyIsUsed();

private:
    // Recreated in init, and released in cleanup, for every test.
    std::unique_ptr<ScriptedServer> server;
    std::unique_ptr<QTemporaryDir> dir;
};

void TestPlainHttp::requestIsTheWorkers_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("agent");

    QTest::newRow("default agent") << "/ok" << QByteArray();
    QTest::newRow("agent given") << "/ok" << QByteArray("InetURL:/1.0");
    // Dot segments, percent escapes, a stray %, a space and a fragment: both clients must
    // normalize and encode all of these alike.
    QTest::newRow("escapes and dot segments") << "/a/../ok/./x?tag=%C3%A7i+50%&user=a b#frag" << QByteArray();
    // These two rows check what each client sends as the target when the URL has no path.
    QTest::newRow("no path") << "" << QByteArray();
    QTest::newRow("query without a path") << "?a=1" << QByteArray();
}

void TestPlainHttp::requestIsTheWorkers()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, agent);

    // urlFromText builds the single QUrl that both clients then receive.
    const QUrl url = urlFromText(server->base() + path);
    FetchOptions options;
    options.userAgent = agent;
    fetch(url, options);
    QVERIFY(getThroughWorker(url, options));
    const QList<QByteArray> heads = server->requests();
    QCOMPARE(heads.size(), 2);
    // The two heads must match byte for byte: target, fields and the order of the fields.
    QCOMPARE(heads[0], heads[1]);
    QCOMPARE(server->connections(), 2); // two clients indeed
}

void TestPlainHttp::cookiesAreSharedWithTheWorker()
{
    // /setA sets a, /setB sets b on a redirect toward /ok, and /forget removes both with
    // Max-Age=0.
    server->setAnswer("/setA", {Ok + "Set-Cookie: a=1; Path=/\r\nContent-Length: 0\r\n\r\n"});
    server->setAnswer("/setB", {"HTTP/1.1 302 Found\r\nSet-Cookie: b=2; Path=/\r\nLocation: /ok\r\nContent-Length: 0\r\n\r\n"});
    server->setAnswer("/forget", {Ok + "Set-Cookie: a=; Path=/; Max-Age=0\r\nSet-Cookie: b=; Path=/; Max-Age=0\r\n"
                                  "Content-Length: 0\r\n\r\n"});

    QVERIFY(getThroughWorker(QUrl(server->base() + "/setA")));   // the manager's answer sets a
    QCOMPARE(fetch(QUrl(server->base() + "/setB")).status, 200); // the plain client's redirect sets b
    QVERIFY(getThroughWorker(QUrl(server->base() + "/ok")));
    const QList<QByteArray> heads = server->requests();
    // Four requests: /setA by the worker, /setB and its /ok by the plain client, then /ok by the
    // worker.
    QCOMPARE(heads.size(), 4);
    QCOMPARE(cookieField(heads[0]), QByteArray());
    QCOMPARE(cookieField(heads[1]), QByteArray("a=1"));
    // The check leaves the order of a and b in the field open.
    QVERIFY2(cookieField(heads[2]).contains("a=1") && cookieField(heads[2]).contains("b=2"), heads[2].constData());
    QCOMPARE(cookieField(heads[3]), cookieField(heads[2]));

    QCOMPARE(fetch(QUrl(server->base() + "/forget")).status, 200);
    QCOMPARE(fetch(QUrl(server->base() + "/ok")).status, 200);
    // A removal made by the plain client is seen on its own next request.
    QCOMPARE(cookieField(server->requests().last()), QByteArray());
}

void TestPlainHttp::oneConnectionCarriesEveryKindOfAnswer()
{
    HttpFileDownloader downloader;
    // A download, an error fetch, a redirect chain, a failed download and another fetch all share
    // one kept connection, as the count of 1 at the end shows. The downloader and fetch()
    // therefore draw from the same connections.
    QVERIFY(downloader.downloadToFile(server->base() + "/ok", dir->filePath("1"), AnyBody));
    const auto missing = fetch(QUrl(server->base() + "/missing"));
    QCOMPARE(missing.status, 404);
    QCOMPARE(missing.body, QByteArray("not here"));
    QVERIFY(downloader.downloadToFile(server->base() + "/hop", dir->filePath("2"), AnyBody));
    // Its body read and dropped.
    QVERIFY(!downloader.downloadToFile(server->base() + "/missing", dir->filePath("3"), AnyBody));
    QCOMPARE(fetch(QUrl(server->base() + "/ok")).body, QByteArray("hello"));

    QCOMPARE(readFile(dir->filePath("2")), QByteArray("hello"));
    // A failed download creates no file where there was none.
    QVERIFY(!QFile::exists(dir->filePath("3")));
    // The redirect chain from /hop appears as /hop, /hop2, /ok.
    const QList<QByteArray> targets{"/ok", "/missing", "/hop", "/hop2", "/ok", "/missing", "/ok"};
    QCOMPARE(server->targets(), targets);
    QCOMPARE(server->connections(), 1);
}

void TestPlainHttp::connectionClosedByTheServerIsReplaced()
{
    // Closed by the server after its answer, which did not say so: the connection is found closed (or the request
    // sent again) when it is next used.
    server->setAnswer("/last", ScriptedServer::closing(Ok + "Content-Length: 3\r\n\r\none"));
    HttpFileDownloader downloader;
    // Each /last closes its connection after answering, so the following /ok opens a new
    // connection, and that connection then carries the next /last.
    for (int i = 0; i < 5; ++i) {
        QVERIFY(downloader.downloadToFile(server->base() + "/last", dir->filePath("last"), AnyBody));
        QCOMPARE(readFile(dir->filePath("last")), QByteArray("one"));
        QVERIFY(downloader.downloadToFile(server->base() + "/ok", dir->filePath("ok"), AnyBody));
        QCOMPARE(readFile(dir->filePath("ok")), QByteArray("hello"));
    }
    // The first /last opens connection 1, and each of the 5 /ok downloads opens another, which
    // makes 6.
    QCOMPARE(server->connections(), 6);
}

void TestPlainHttp::requestDroppedOnKeptConnectionIsSentAgain_data()
{
    QTest::addColumn<DroppingServer::Drop>("drop");

    QTest::newRow("closed") << DroppingServer::Drop::Close;
    QTest::newRow("reset") << DroppingServer::Drop::Reset;
}

void TestPlainHttp::requestDroppedOnKeptConnectionIsSentAgain()
{
    QFETCH(DroppingServer::Drop, drop);

    const DroppingServer dropping(drop);
    HttpFileDownloader downloader;
    QVERIFY(downloader.downloadToFile(dropping.base() + "/a", dir->filePath("a"), AnyBody));
    QVERIFY(downloader.downloadToFile(dropping.base() + "/b", dir->filePath("b"), AnyBody));
    QCOMPARE(readFile(dir->filePath("b")), QByteArray("hello"));
    // /a is answered, /b is dropped on the kept connection, and /b is sent again on a new one: 3
    // requests over 2 connections.
    QCOMPARE(dropping.requests(), 3);
    QCOMPARE(dropping.connections(), 2);
}

void TestPlainHttp::sentAgainOnlyOnceAndOnlyOnKeptConnections_data()
{
    QTest::addColumn<QByteArray>("path"); // fails, after /ok when the connection is to be a kept one
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QList<QByteArray>>("targets");
    QTest::addColumn<int>("connections");

    // A drop on a fresh connection is not sent again: one /drop over one connection.
    QTest::newRow("fresh connection closed") << QByteArray("/drop") << false << QList<QByteArray>{"/drop"} << 1;
    // /drop fails on the kept connection, is sent once more on a new connection that closes too,
    // and is then given up.
    QTest::newRow("kept connection closed, and the fresh one too")
        << QByteArray("/drop") << true << QList<QByteArray>{"/ok", "/drop", "/drop"} << 2;
    // Part of the answer has already come, so /cut is not sent again.
    QTest::newRow("closed after part of the answer")
        << QByteArray("/cut") << true << QList<QByteArray>{"/ok", "/cut"} << 1;
    // Silence until the stall time-out does not count as a drop, so /silent is not sent again.
    QTest::newRow("no answer in time") << QByteArray("/silent") << true << QList<QByteArray>{"/ok", "/silent"} << 1;
}

void TestPlainHttp::sentAgainOnlyOnceAndOnlyOnKeptConnections()
{
    QFETCH(QByteArray, path);
    QFETCH(bool, kept);
    QFETCH(QList<QByteArray>, targets);
    QFETCH(int, connections);

    server->setAnswer("/drop", ScriptedServer::closing({}));
    server->setAnswer("/cut", ScriptedServer::closing(Ok + "Content-Length: 10\r\n\r\nabc"));
    // A 150 ms stall ends the /silent row quickly.
    HttpFileDownloader downloader(stallingAfter(150));
    if (kept)
        QVERIFY(downloader.downloadToFile(server->base() + "/ok", dir->filePath("ok"), AnyBody));
    const QString target = dir->filePath("f");
    QVERIFY(writeFile(target, "old"));
    QVERIFY(!downloader.downloadToFile(server->base() + path, target, AnyBody));
    // Every failure leaves the existing file as it was.
    QCOMPARE(readFile(target), QByteArray("old"));
    QCOMPARE(server->targets(), targets);
    QCOMPARE(server->connections(), connections);
}

void TestPlainHttp::bodyFraming_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<bool>("closeAfter");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("connections"); // once a download of /ok followed: 1 when the connection was kept

    const QByteArray chunked = Ok + "Transfer-Encoding: chunked\r\n\r\n";
    const QByteArray old = "old";
    QTest::newRow("length") << Ok + "Content-Length: 5\r\n\r\nhello" << false << true << QByteArray("hello") << 1;
    // Chunk extensions such as ;name=value are skipped, and the trailer after the last chunk is
    // read, so the connection stays usable.
    QTest::newRow("chunked")
        << chunked + "5\r\nhello\r\n7;name=value\r\n, world\r\n0\r\nX-Trailer: 1\r\n\r\n" << false << true
        << QByteArray("hello, world") << 1;
    // Capital hex digits and blanks after the size are accepted: A is 10 bytes.
    QTest::newRow("chunked, capital hex digits, blanks before the line end")
        << chunked + "A \r\n0123456789\r\n0\r\n\r\n" << false << true << QByteArray("0123456789") << 1;
    // When both are present the chunked coding decides the body, and the length of 2 is ignored.
    QTest::newRow("chunked before a length")
        << Ok + "Content-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n" << false << true
        << QByteArray("abc") << 1;
    // Malformed framing fails the download, and the connection is not kept, hence 2.
    QTest::newRow("chunk size not hexadecimal") << chunked + "zz\r\nabc\r\n0\r\n\r\n" << false << false << old << 2;
    // A chunk size this large is refused.
    QTest::newRow("chunk size of 16 digits")
        << chunked + "1000000000000000\r\nabc\r\n0\r\n\r\n" << false << false << old << 2;
    // A size line of about 2000 bytes is refused.
    QTest::newRow("chunk size line too long")
        << chunked + "5;" + QByteArray(2000, 'x') + "\r\nhello\r\n0\r\n\r\n" << false << false << old << 2;
    // A chunk of 5 bytes under a size of 3 breaks the framing.
    QTest::newRow("chunk longer than its size") << chunked + "3\r\nhello\r\n0\r\n\r\n" << false << false << old << 2;
    // A cut inside a chunk fails the download, and the closed connection is replaced.
    QTest::newRow("chunked body cut") << chunked + "5\r\nhel" << true << false << old << 2;
    // With neither a length nor chunks, the body runs until the close, and the download succeeds.
    QTest::newRow("no length: the body ends with the connection")
        << Ok + "\r\nuntil close" << true << true << QByteArray("until close") << 2;
    // Connection: close stops the connection being used again.
    QTest::newRow("Connection: close")
        << Ok + "Connection: close\r\nContent-Length: 5\r\n\r\nhello" << false << true << QByteArray("hello") << 2;
    // close among other options, written in any case, also stops reuse.
    QTest::newRow("close among other connection options")
        << Ok + "Connection: x-any, Close\r\nContent-Length: 5\r\n\r\nhello" << false << true << QByteArray("hello")
        << 2;
    // An HTTP/1.0 answer with no other word is not reused.
    QTest::newRow("HTTP/1.0 answer")
        << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello") << false << true << QByteArray("hello")
        << 2;
    // A list of equal lengths counts as one length.
    QTest::newRow("the same length twice")
        << Ok + "Content-Length: 5, 5\r\n\r\nhello" << false << true << QByteArray("hello") << 1;
    // Two different lengths are refused.
    QTest::newRow("two lengths") << Ok + "Content-Length: 5\r\nContent-Length: 6\r\n\r\nhello!" << false << false << old
                                 << 2;
    // A length with trailing letters is refused.
    QTest::newRow("malformed length") << Ok + "Content-Length: 5x\r\n\r\nhello" << false << false << old << 2;
    // Lines ended by a bare LF are accepted, and the connection is kept.
    QTest::newRow("lines ended without CR")
        << QByteArray("HTTP/1.1 200 OK\nContent-Length: 5\n\nhello") << false << true << QByteArray("hello") << 1;
    // A 100 answer before the real one is skipped on the same connection.
    QTest::newRow("informational answer first")
        << "HTTP/1.1 100 Continue\r\n\r\n" + Ok + "Content-Length: 5\r\n\r\nhello" << false << true
        << QByteArray("hello") << 1;
    // A folded field line does not break parsing.
    QTest::newRow("folded field")
        << Ok + "X-Folded: a\r\n b\r\nContent-Length: 5\r\n\r\nhello" << false << true << QByteArray("hello") << 1;
    // A 204 carries no body even without a length, so the connection stays usable.
    QTest::newRow("204 has no body") << QByteArray("HTTP/1.1 204 No Content\r\n\r\n") << false << true << QByteArray()
                                     << 1;
    // Only the 2 declared bytes go into the file, and a connection with bytes left over is not
    // reused.
    QTest::newRow("bytes after the body")
        << Ok + "Content-Length: 2\r\n\r\nhello" << false << true << QByteArray("he") << 2;
    // An error answer fails the download, but its small body is read off, so the connection is
    // kept.
    QTest::newRow("404 body dropped") << QByteArray("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found")
                                      << false << false << old << 1;
    // The same holds for a chunked error body.
    QTest::newRow("chunked 404 body dropped")
        << QByteArray("HTTP/1.1 404 Not Found\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nnot\r\n0\r\n\r\n") << false
        << false << old << 1;
    // A 100,000-byte error body is left unread, and a new connection is used instead.
    QTest::newRow("large 404 body left unread")
        << "HTTP/1.1 404 Not Found\r\nContent-Length: 100000\r\n\r\n" + QByteArray(100000, 'x') << false << false
        << old << 2;
    // A redirect with no Location fails, but its empty body leaves the connection usable.
    QTest::newRow("redirect without a Location")
        << QByteArray("HTTP/1.1 302 Found\r\nContent-Length: 0\r\n\r\n") << false << false << old << 1;
    // A status of four digits is refused.
    QTest::newRow("status of four digits") << QByteArray("HTTP/1.1 2000 OK\r\nContent-Length: 5\r\n\r\nhello") << false
                                           << false << old << 2;
    // So is a status line that does not start with HTTP/.
    QTest::newRow("not HTTP") << QByteArray("JUNK 200 OK\r\n\r\nhello") << true << false << old << 2;
    // A 101 that nobody asked for fails the download, and the connection is given up.
    QTest::newRow("protocol switched unasked")
        << QByteArray("HTTP/1.1 101 Switching Protocols\r\nUpgrade: x\r\n\r\n") << false << false << old << 2;
}

void TestPlainHttp::bodyFraming()
{
    QFETCH(QByteArray, raw);
    QFETCH(bool, closeAfter);
    QFETCH(bool, ok);
    QFETCH(QByteArray, content);
    QFETCH(int, connections);

    // closeAfter makes the server close the connection once raw is written.
    server->setAnswer("/framed", {raw, closeAfter});
    const QString target = dir->filePath("f");
    QVERIFY(writeFile(target, "old"));
    HttpFileDownloader downloader(stallingAfter(1000));
    QCOMPARE(downloader.downloadToFile(server->base() + "/framed", target, AnyBody), ok);
    QCOMPARE(readFile(target), content);
    // Only f remains, so the download leaves no temporary file beside it, hidden ones included,
    // whether it failed or finished.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"f"}); // no temporary left
    // The /ok that follows shows through connections() whether the connection was kept.
    QVERIFY(downloader.downloadToFile(server->base() + "/ok", dir->filePath("next"), AnyBody));
    QCOMPARE(readFile(dir->filePath("next")), QByteArray("hello"));
    QCOMPARE(server->connections(), connections);
    QFile::remove(dir->filePath("next"));
}

void TestPlainHttp::headIsBounded_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<bool>("ok");

    const auto fields = [](int count) {
        QByteArray lines;
        for (int i = 0; i < count; ++i)
            lines += "X-Filler-" + QByteArray::number(i).rightJustified(4, '0') + ": " + QByteArray(1000, 'a') + "\r\n";
        return lines; // 1,017 bytes each
    };
    const QByteArray end = "Content-Length: 5\r\n\r\nhello";
    // The bound lies between these two rows: 60 × 1,017 = 61,020 bytes of fields pass, and 65 ×
    // 1,017 = 66,105 bytes do not.
    QTest::newRow("60 KiB head") << Ok + fields(60) + end << true;
    QTest::newRow("65 KiB head") << Ok + fields(65) + end << false;
    QTest::newRow("one line of 70 KiB") << Ok + "X-Long: " + QByteArray(70 * 1024, 'a') + "\r\n" + end << false;
    // 40 fields in the 100 head plus 30 in the final head come to 71,190 bytes together, which is
    // over the bound even though each head alone would pass.
    QTest::newRow("informational heads count too")
        << "HTTP/1.1 100 Continue\r\n" + fields(40) + "\r\n" + Ok + fields(30) + end << false;
}

void TestPlainHttp::headIsBounded()
{
    QFETCH(QByteArray, raw);
    QFETCH(bool, ok);

    server->setAnswer("/head", {raw});
    const QString target = dir->filePath("f");
    QVERIFY(writeFile(target, "old"));
    HttpFileDownloader downloader(stallingAfter(1000));
    QCOMPARE(downloader.downloadToFile(server->base() + "/head", target, AnyBody), ok);
    QCOMPARE(readFile(target), ok ? QByteArray("hello") : QByteArray("old"));
}

void TestPlainHttp::fetchOutcomes_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<bool>("follow");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("location");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<int>("requests");

    // The body "moved" is seen only when the redirect is not followed.
    const QByteArray found = "HTTP/1.1 302 Found\r\nLocation: /ok\r\nContent-Length: 5\r\n\r\nmoved";
    const QByteArray noLocation = "HTTP/1.1 302 Found\r\nContent-Length: 5\r\n\r\nmoved";
    const QByteArray toFtp = "HTTP/1.1 302 Found\r\nLocation: ftp://127.0.0.1/x\r\nContent-Length: 5\r\n\r\nmoved";
    const QByteArray useProxy = "HTTP/1.1 305 Use Proxy\r\nLocation: /ok\r\nContent-Length: 0\r\n\r\n";
    QTest::newRow("redirect followed") << found << true << 200 << QByteArray("hello") << QByteArray() << true << 2;
    QTest::newRow("redirect left to the caller") << found << false << 302 << QByteArray("moved") << QByteArray("/ok")
                                                 << true << 1;
    // When the redirect is followed but has no Location, the result is status 302, no body and an
    // error text.
    QTest::newRow("redirect without a Location") << noLocation << true << 302 << QByteArray() << QByteArray()
                                                 << false << 1;
    QTest::newRow("redirect without a Location, not followed")
        << noLocation << false << 302 << QByteArray("moved") << QByteArray() << true << 1;
    // A Location with another scheme is not followed: the status and Location come back together
    // with an error.
    QTest::newRow("redirect to another scheme") << toFtp << true << 302 << QByteArray()
                                                << QByteArray("ftp://127.0.0.1/x") << false << 1;
    // 305 is followed to /ok like any other redirect, which makes two requests.
    QTest::newRow("305 followed like the manager does")
        << useProxy << true << 200 << QByteArray("hello") << QByteArray() << true << 2;
}

void TestPlainHttp::fetchOutcomes()
{
    QFETCH(QByteArray, raw);
    QFETCH(bool, follow);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, location);
    QFETCH(bool, complete);
    QFETCH(int, requests);

    server->setAnswer("/answer", {raw});
    FetchOptions options;
    options.followRedirects = follow;
    const auto result = fetch(QUrl(server->base() + "/answer"), options);
    // The server sends a status in every row, so every row is answered.
    QVERIFY(result.answered);
    QCOMPARE(result.status, status);
    // An error text is present exactly when the outcome is not complete.
    QCOMPARE(result.errorText.isEmpty(), complete);
    QCOMPARE(result.body, body);
    QCOMPARE(result.location, location);
    QCOMPARE(server->targets().size(), requests);
}

void TestPlainHttp::redirectLimit_data()
{
    QTest::addColumn<int>("maxRedirects");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("requests");

    // /hop needs two redirects, /hop to /hop2 and then /ok, and requests counts the answers read
    // before the download stops.
    QTest::newRow("none allowed") << 0 << "/hop" << false << 1;
    QTest::newRow("one allowed, two needed") << 1 << "/hop" << false << 2;
    QTest::newRow("two allowed, two needed") << 2 << "/hop" << true << 3;
    // With 3 allowed, the loop makes 4 requests, the first one and three follows, and the fourth
    // redirect ends it.
    QTest::newRow("a loop") << 3 << "/loop" << false << 4;
}

void TestPlainHttp::redirectLimit()
{
    QFETCH(int, maxRedirects);
    QFETCH(QString, path);
    QFETCH(bool, ok);
    QFETCH(int, requests);

    HttpFileDownloader::Options options;
    options.maxRedirects = maxRedirects;
    QCOMPARE(HttpFileDownloader(options).downloadToFile(server->base() + path, dir->filePath("f"), AnyBody), ok);
    QCOMPARE(server->targets().size(), requests);
    // Every row stays on one kept connection, even when the limit ends the download.
    QCOMPARE(server->connections(), 1);
}

void TestPlainHttp::redirectsStayOnKeptConnections()
{
    ScriptedServer other;
    other.setAnswer("/ok", ScriptedServer::ok("elsewhere"));
    // The relative Location "next" resolves against /rel/start to /rel/next.
    other.setAnswer("/rel/start", ScriptedServer::redirect("next"));
    other.setAnswer("/rel/next", ScriptedServer::ok("relative"));
    // /away points with a full URL to the other server's /ok.
    server->setAnswer("/away", ScriptedServer::redirect((other.base() + "/ok").toLatin1()));

    HttpFileDownloader downloader;
    // This first download opens the connection to the other server that the later requests reuse.
    QVERIFY(downloader.downloadToFile(other.base() + "/ok", dir->filePath("1"), AnyBody));
    QVERIFY(downloader.downloadToFile(server->base() + "/away", dir->filePath("2"), AnyBody));
    QVERIFY(downloader.downloadToFile(other.base() + "/rel/start", dir->filePath("3"), AnyBody));
    QCOMPARE(readFile(dir->filePath("2")), QByteArray("elsewhere"));
    QCOMPARE(readFile(dir->filePath("3")), QByteArray("relative"));
    const QList<QByteArray> targets{"/ok", "/ok", "/rel/start", "/rel/next"};
    QCOMPARE(other.targets(), targets);
    QCOMPARE(other.connections(), 1); // the redirect from the other server came on the kept connection
}

void TestPlainHttp::httpsRedirectGoesOnThroughTheWorker()
{
    // A plain server where the redirect says https: the worker's manager connects and starts its TLS handshake,
    // which gets no answer; nothing is sent in clear.
    ScriptedServer secure;
    server->setAnswer("/secure", ScriptedServer::redirect(QByteArray("https://127.0.0.1:") + QByteArray::number(secure.port())
                                                          + "/ok"));
    const QString target = dir->filePath("f");
    QVERIFY(writeFile(target, "old"));
    // The https step goes to the worker, whose handshake gets no answer. The 300 ms stall time-out
    // ends it, and the file keeps its old content.
    QVERIFY(!HttpFileDownloader(stallingAfter(300)).downloadToFile(server->base() + "/secure", target, AnyBody));
    QCOMPARE(readFile(target), QByteArray("old"));
    // The handshake's connection arrives asynchronously, so the count is polled for up to a
    // second.
    QTRY_COMPARE_WITH_TIMEOUT(secure.connections(), 1, 1000);

    FetchOptions options;
    options.timeoutMs = 300;
    const auto result = fetch(QUrl(server->base() + "/secure"), options);
    QVERIFY(!result.errorText.isEmpty());
    // finalUrl is the https URL the fetch reached.
    QCOMPARE(result.finalUrl.scheme(), QStringLiteral("https"));
    // No request target ever reached that server, so nothing was sent in clear.
    QVERIFY(secure.targets().isEmpty());
}

void TestPlainHttp::timeOuts_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<int>("stallMs");
    QTest::addColumn<int>("wholeMs");

    // A 150 ms stall against a one-minute whole time-out, so only the stall can end these rows
    // quickly.
    QTest::newRow("no answer") << QByteArray("/silent") << 150 << 60000;
    QTest::newRow("the body stops") << QByteArray("/stuck") << 150 << 60000;
    // Here only the 200 ms whole time-out is short. It spans the redirect and the silence after
    // it.
    QTest::newRow("whole transfer, a redirect included") << QByteArray("/tosilent") << 0 << 200;
}

void TestPlainHttp::timeOuts()
{
    QFETCH(QByteArray, path);
    QFETCH(int, stallMs);
    QFETCH(int, wholeMs);

    // /stuck promises 100 bytes, sends 4, and then stalls.
    server->setAnswer("/stuck", {Ok + "Content-Length: 100\r\n\r\nhalf"});
    server->setAnswer("/tosilent", ScriptedServer::redirect("/silent"));
    HttpFileDownloader::Options options;
    options.stallTimeoutMs = stallMs;
    options.wholeTimeoutMs = wholeMs;
    HttpFileDownloader downloader(options);
    const QString target = dir->filePath("f");
    QVERIFY(writeFile(target, "old"));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!downloader.downloadToFile(server->base() + path, target, AnyBody));
    // 5 s is far above every short time-out here and far below the one-minute whole time-out.
    QVERIFY2(clock.elapsed() < 5000, "the time-out was not applied");
    QCOMPARE(readFile(target), QByteArray("old"));
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"f"});
    // The connection that timed out is not kept.
    QVERIFY(downloader.downloadToFile(server->base() + "/ok", dir->filePath("next"), AnyBody));
    // The timed-out connection plus a new one for /ok make 2.
    QCOMPARE(server->connections(), 2);
    QFile::remove(dir->filePath("next"));
}

void TestPlainHttp::configuredProxyIsUsed()
{
    // Sets the application proxy for this test, and on leaving, even after a failed check,
    // restores both the earlier proxy and the system-configuration choice.
    struct ApplicationProxy
    {
        explicit ApplicationProxy(const QNetworkProxy &proxy) { QNetworkProxy::setApplicationProxy(proxy); }
        ~ApplicationProxy()
        {
            QNetworkProxy::setApplicationProxy(previous);
            QNetworkProxyFactory::setUseSystemConfiguration(system);
        }
        const QNetworkProxy previous = QNetworkProxy::applicationProxy();
        const bool system = QNetworkProxyFactory::usesSystemConfiguration();
    };
    ScriptedServer proxy;
    // A proxy receives the absolute URL as the request target, so the answer is keyed by that URL.
    proxy.setAnswer("http://video.invalid/ok", ScriptedServer::ok("through the proxy"));
    // The loopback scripted server acts as the HTTP proxy.
    const ApplicationProxy inForce(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), proxy.port()));

    HttpFileDownloader downloader;
    // The .invalid host cannot resolve, so a success means the request went through the proxy.
    QVERIFY(downloader.downloadToFile(QStringLiteral("http://video.invalid/ok"), dir->filePath("1"), AnyBody));
    QCOMPARE(readFile(dir->filePath("1")), QByteArray("through the proxy"));
    QCOMPARE(fetch(QUrl(QStringLiteral("http://video.invalid/ok"))).body, QByteArray("through the proxy"));
    QCOMPARE(proxy.targets(), (QList<QByteArray>{"http://video.invalid/ok", "http://video.invalid/ok"}));
    // The manager never sends a loopback host's requests through a proxy, and neither does the plain client.
    QVERIFY(downloader.downloadToFile(server->base() + "/ok", dir->filePath("2"), AnyBody));
    QCOMPARE(server->targets(), QList<QByteArray>{"/ok"});
    // The proxy still saw only the two earlier requests.
    QCOMPARE(proxy.targets().size(), 2);
}

QTEST_GUILESS_MAIN(TestPlainHttp)
#include "tst_plainhttp.moc"
