// The stand-in's transport: the redirect and the download token, ranges and gzip, the synthetic body, every
// fault switch, the request record, kept-alive connections and how fast they answer, a client that stops reading and
// bad input.

#include "gunzip.h"
#include "rawhttpclient.h"

#include "standin/catalogue.h"
#include "standin/serverstate.h"
#include "standin/standinserver.h"
#include "standin/syntheticbody.h"

#include <QDomDocument>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QThread>
#include <QXmlStreamReader>
#include <QtTest>

using namespace standin;

namespace {

// Sent as dev_id in every api2_rest request these tests build.
const QByteArray devId = "TESTDEVID01";

// How faults() judges an answer made with a fault rule active, always against the clean body that
// the same request got before the rule was added.
enum class Expect {
    Same,        // the body a request without the fault gets
    CutShort,    // the first `bytes` bytes of that body, then the connection closes
    Malformed,   // a shorter start of that body that does not parse
    Empty,       // status 200 and no body
    NoAnswer,    // the connection closes without a byte
    Total,       // the list with `text` as its total
    NoTotal,     // the list without a total element
    Deep,        // status 200 and a well-formed XML document whose elements nest `bytes` deep
    Repeated,    // status 200 and that body over and over, `bytes` in all, announced by its length
};

// The body repeated to size bytes.
QByteArray repeatedTo(const QByteArray &body, qint64 size)
{
    // The whole body is appended until there is at least size bytes, then the excess is cut: "abc"
    // to 7 gives "abcabca", and any body to 0 gives an empty array.
    QByteArray bytes;
    while (bytes.size() < size)
        bytes += body;
    return bytes.left(size);
}

} // namespace

// Registers Expect with the meta-type system so it can be a QTest data column.
Q_DECLARE_METATYPE(Expect)

class StandinTransport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void redirectCarriesTheToken();
    void downloadNeedsTheRightToken_data();
    void downloadNeedsTheRightToken();
    void ranges_data();
    void ranges();
    void gzip_data();
    void gzip();
    void aRealClientFollowsTheRedirectAndDownloads_data();
    void aRealClientFollowsTheRedirectAndDownloads();
    void faults_data();
    void faults();
    void faultsCountedAndMatchedByQuery();
    void endlessBodyRunsUntilTheClientCloses();
    void requestRecord();
    void keptAliveConnections();
    void keptAliveAnswersComeAtOnce_data();
    void keptAliveAnswersComeAtOnce();
    void aClientThatStopsReadingIsDropped();
    void badInput_data();
    void badInput();

private:
    QByteArray host() const { return m_server.serviceHost().toUtf8(); }
    QByteArray videoTarget(int index) const;

    StandinServer m_server;
    std::shared_ptr<const Catalogue> m_catalogue;
};

void StandinTransport::initTestCase()
{
    // A catalogue of 40 videos is built once for the whole class; every test and data function
    // reads ids, tokens and FLV bodies from it.
    m_server.setCatalogue(40, 3);
    QString error;
    // Port 0 makes the server pick a free port; each RawHttpClient later connects to
    // m_server.port().
    QVERIFY2(m_server.start(0, &error), qPrintable(error));
    // The shared pointer is the server's own catalogue, so expected bodies, ids and tokens are the
    // ones it serves.
    m_catalogue = m_server.catalogue();
}

void StandinTransport::init()
{
    // Runs before every test function and every data row, undoing each switch a test may set, so
    // faults, gzip, video size or stall timeout never leak into the next row; clearing the record
    // makes requests().first() and last() refer to the current test.
    m_server.clearFaults();
    m_server.clearRequests();
    m_server.setGzip(false);
    m_server.setVideoSize(0);
    m_server.setStallTimeout(ServerState::defaultStallTimeoutMs);
}

QByteArray StandinTransport::videoTarget(int index) const
{
    // The same path and query shape the /v/ redirect points at, with this video's own token.
    return "/get_video?video_id=" + m_catalogue->video(index).id.toUtf8() + "&t="
           + m_catalogue->downloadToken(index).toUtf8();
}

void StandinTransport::redirectCarriesTheToken()
{
    RawHttpClient client(m_server.port());
    const Video &v = m_catalogue->video(4);
    const RawResponse moved = client.get("/v/" + v.id.toUtf8(), host());
    QCOMPARE(moved.status, 302);
    const QByteArray location = moved.header("Location");
    // The Location is absolute and names the service host the request was sent to.
    QVERIFY(location.startsWith("http://" + host() + "/"));
    // Everything after the first "&t=" is the download token.
    QCOMPARE(location.mid(location.indexOf("&t=") + 3), m_catalogue->downloadToken(4).toUtf8());
    QCOMPARE(client.get(location.mid(location.indexOf('/', 7)), host()).status, 200);
    QCOMPARE(client.get("/v/AAAAAAAAAAA", host()).status, 404);
    // Tokens differ between videos, which is why a token taken from one video cannot fetch
    // another.
    QVERIFY(m_catalogue->downloadToken(4) != m_catalogue->downloadToken(5));
}

void StandinTransport::downloadNeedsTheRightToken_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<int>("status");
    // Data functions run after initTestCase, so the catalogue is already there to take ids and
    // tokens from.
    const QByteArray id = m_catalogue->video(2).id.toUtf8();
    const QByteArray token = m_catalogue->downloadToken(2).toUtf8();
    QTest::newRow("right token") << QByteArray("/get_video?video_id=" + id + "&t=" + token) << 200;
    QTest::newRow("token of another video")
        << QByteArray("/get_video?video_id=" + id + "&t=" + m_catalogue->downloadToken(3).toUtf8()) << 403;
    QTest::newRow("token with more after it") << QByteArray("/get_video?video_id=" + id + "&t=" + token + "x")
                                              << 403;
    QTest::newRow("empty token") << QByteArray("/get_video?video_id=" + id + "&t=") << 403;
    // A missing parameter is a bad request, 400, while an id the catalogue lacks is 404 even with
    // a valid token.
    QTest::newRow("no token") << QByteArray("/get_video?video_id=" + id) << 400;
    QTest::newRow("no video id") << QByteArray("/get_video?t=" + token) << 400;
    QTest::newRow("unknown video") << QByteArray("/get_video?video_id=AAAAAAAAAAA&t=" + token) << 404;
}

void StandinTransport::downloadNeedsTheRightToken()
{
    QFETCH(QByteArray, target);
    QFETCH(int, status);
    RawHttpClient client(m_server.port());
    const RawResponse response = client.get(target, host());
    QCOMPARE(response.status, status);
    QVERIFY(response.complete());
    if (status == 200) {
        // A successful download is exactly the catalogue's FLV for that video, sent as
        // video/x-flv.
        QCOMPARE(response.body, m_catalogue->flv(2));
        QCOMPARE(response.header("Content-Type"), QByteArray("video/x-flv"));
    }
}

void StandinTransport::ranges_data()
{
    QTest::addColumn<qint64>("videoSize"); // 0: the small FLV
    QTest::addColumn<QByteArray>("range");
    QTest::addColumn<int>("status");
    QTest::addColumn<qint64>("first");     // of the bytes sent
    QTest::addColumn<qint64>("count");

    const qint64 flv = m_catalogue->flv(1).size();
    // 3 GiB, beyond 32-bit signed offsets, so positions and counts stay qint64 throughout.
    const qint64 big = 3LL * 1024 * 1024 * 1024;
    QTest::newRow("no range") << qint64(0) << QByteArray() << 200 << qint64(0) << flv;
    QTest::newRow("first ten") << qint64(0) << QByteArray("bytes=0-9") << 206 << qint64(0) << qint64(10);
    QTest::newRow("open end") << qint64(0) << QByteArray("bytes=100-") << 206 << qint64(100) << flv - 100;
    QTest::newRow("suffix") << qint64(0) << QByteArray("bytes=-16") << 206 << flv - 16 << qint64(16);
    // An end past the last byte is clamped to it, leaving flv - 5 bytes starting at offset 5.
    QTest::newRow("end past the size") << qint64(0) << QByteArray("bytes=5-99999999") << 206 << qint64(5) << flv - 5;
    QTest::newRow("last byte") << qint64(0) << QByteArray("bytes=" + QByteArray::number(flv - 1) + "-") << 206
                               << flv - 1 << qint64(1);
    // A start at or past the size, or an empty suffix, cannot be satisfied and gives 416.
    QTest::newRow("start at the size") << qint64(0) << QByteArray("bytes=" + QByteArray::number(flv) + "-") << 416
                                       << qint64(0) << qint64(0);
    QTest::newRow("empty suffix") << qint64(0) << QByteArray("bytes=-0") << 416 << qint64(0) << qint64(0);
    // A reversed range, several ranges or another unit make the server ignore the header and send
    // the whole body with 200.
    QTest::newRow("reversed range is ignored") << qint64(0) << QByteArray("bytes=9-3") << 200 << qint64(0) << flv;
    QTest::newRow("several ranges are ignored") << qint64(0) << QByteArray("bytes=0-1,5-6") << 200 << qint64(0)
                                                << flv;
    QTest::newRow("other unit is ignored") << qint64(0) << QByteArray("items=0-5") << 200 << qint64(0) << flv;
    QTest::newRow("synthetic body, far range")
        << big << QByteArray("bytes=" + QByteArray::number(big - 70000) + "-" + QByteArray::number(big - 3)) << 206
        << big - 70000 << qint64(69998);
    QTest::newRow("synthetic body, start") << big << QByteArray("bytes=0-99") << 206 << qint64(0) << qint64(100);
}

void StandinTransport::ranges()
{
    QFETCH(qint64, videoSize);
    QFETCH(QByteArray, range);
    QFETCH(int, status);
    QFETCH(qint64, first);
    QFETCH(qint64, count);
    m_server.setVideoSize(videoSize);
    // The full size as it appears after the slash in every Content-Range.
    const qint64 size = videoSize > 0 ? videoSize : m_catalogue->flv(1).size();

    RawHttpClient client(m_server.port());
    // The extra header is passed as a ready line with its own CRLF; a row without a range sends
    // none.
    const RawResponse response = client.get(videoTarget(1), host(), range.isEmpty() ? QByteArray() : "Range: " + range + "\r\n");
    QCOMPARE(response.status, status);
    QVERIFY(response.complete());
    // Accept-Ranges accompanies the 200 and 206 answers only; a 416 omits it.
    QCOMPARE(response.header("Accept-Ranges").isNull(), status == 416);
    if (status == 416) {
        QCOMPARE(response.header("Content-Range"), "bytes */" + QByteArray::number(size));
        return;
    }
    // SyntheticBody::bytes yields the bytes at any offset on its own, so a far range of a 3 GiB
    // body is checked without building the body.
    const QByteArray expected = videoSize > 0 ? SyntheticBody::bytes(first, count) : m_catalogue->flv(1).mid(first, count);
    QCOMPARE(response.body, expected);
    if (status == 206)
        QCOMPARE(response.header("Content-Range"), "bytes " + QByteArray::number(first) + '-'
                                                       + QByteArray::number(first + count - 1) + '/'
                                                       + QByteArray::number(size));
    // Range answers, partial or not, leave the connection open for further requests.
    QVERIFY(client.isConnected());
}

void StandinTransport::gzip_data()
{
    QTest::addColumn<qint64>("videoSize");
    QTest::addColumn<int>("pieces"); // fetched as this many ranges and joined
    QTest::newRow("FLV whole") << qint64(0) << 1;
    QTest::newRow("FLV in two ranges") << qint64(0) << 2;
    QTest::newRow("synthetic 20 MiB, stored blocks, in three ranges") << qint64(20 * 1024 * 1024 + 7) << 3;
}

void StandinTransport::gzip()
{
    QFETCH(qint64, videoSize);
    QFETCH(int, pieces);
    m_server.setGzip(true);
    m_server.setVideoSize(videoSize);
    RawHttpClient client(m_server.port());
    const RawResponse head = [&] {
        client.request(videoTarget(6), host(), {}, "HEAD");
        // A HEAD answer has only a head, which announces the length of the gzip member without
        // sending it.
        return client.read(true);
    }();
    QCOMPARE(head.status, 200);
    QCOMPARE(head.header("Content-Encoding"), QByteArray("gzip"));
    // With gzip on, ranges address the bytes of the compressed member, so this announced length is
    // the range space.
    const qint64 size = head.announced;
    QVERIFY(size > 0);

    QByteArray member;
    for (int p = 0; p < pieces; ++p) {
        // Splits 0 to size into contiguous ranges of nearly equal length: size 1000 in three
        // pieces gives 0-332, 333-665 and 666-999.
        const qint64 from = size * p / pieces, to = size * (p + 1) / pieces - 1;
        const RawResponse part = client.get(videoTarget(6), host(),
                                            "Range: bytes=" + QByteArray::number(from) + '-' + QByteArray::number(to) + "\r\n");
        QCOMPARE(part.status, 206);
        QVERIFY(part.complete());
        member += part.body;
    }
    // The joined pieces must form one valid gzip stream; gunzip returns no value otherwise.
    const std::optional<QByteArray> content = gunzip(member);
    QVERIFY(content.has_value());
    QCOMPARE(*content, videoSize > 0 ? SyntheticBody::bytes(0, videoSize) : m_catalogue->flv(6));
}

void StandinTransport::aRealClientFollowsTheRedirectAndDownloads_data()
{
    QTest::addColumn<bool>("gzip");
    QTest::newRow("plain") << false;
    QTest::newRow("gzip") << true;
}

void StandinTransport::aRealClientFollowsTheRedirectAndDownloads()
{
    QFETCH(bool, gzip);
    m_server.setGzip(gzip);
    QNetworkAccessManager manager;
    // No proxy, so a system proxy setting cannot take the requests to the local server elsewhere.
    manager.setProxy(QNetworkProxy::NoProxy);
    // Waits up to ten seconds for the reply to finish; the unique_ptr deletes each reply when the
    // test ends.
    const auto fetch = [&](const QString &url) {
        std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(QUrl(url))));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        finished.wait(10000);
        return reply;
    };
    const Video &v = m_catalogue->video(9);
    const auto player = fetch(m_server.baseUrl() + QStringLiteral("/v/") + v.id);
    QCOMPARE(player->error(), QNetworkReply::NoError);
    // The manager follows the 302, so the reply's url is the redirect target, which carries the
    // token after "&t=".
    const QString address = player->url().toString();
    const QString token = address.mid(address.indexOf(QStringLiteral("&t=")) + 3);
    const auto video = fetch(m_server.baseUrl() + QStringLiteral("/get_video?video_id=%1&t=%2").arg(v.id, token));
    QCOMPARE(video->error(), QNetworkReply::NoError);
    // In the gzip row too the reply reads as the plain FLV, so what reaches the client is the
    // decoded content.
    QCOMPARE(video->readAll(), m_catalogue->flv(9));
}

void StandinTransport::faults_data()
{
    // Columns: the rule text, whether the request goes to the feed host, target, expected status,
    // the Expect case, the byte count or depth that case uses, the expected total text and the
    // least delay in milliseconds.
    QTest::addColumn<QString>("rule");
    QTest::addColumn<bool>("feedHost");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<int>("status");
    QTest::addColumn<Expect>("expect");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("atLeastMs");

    const QByteArray list = "/api2_rest?method=youtube.videos.list_by_tag&dev_id=" + devId + "&tag=+&page=1&per_page=5";
    const QByteArray thumb = "/thumb/" + m_catalogue->video(0).id.toUtf8() + ".jpg";
    // Each rule is a kind, an optional ":" argument, "@" and the path it applies to.
    QTest::newRow("status 500") << "status:500@/api2_rest" << false << list << 500 << Expect::Same << qint64(0)
                                << "" << 0;
    QTest::newRow("status 404 on a thumbnail") << QString::fromUtf8("status:404@" + thumb) << false << thumb << 404
                                               << Expect::Same << qint64(0) << "" << 0;
    QTest::newRow("status on the start-up page") << "status:404@/klipora/navigate.asp" << false
                                                 << QByteArray("/klipora/navigate.asp") << 404 << Expect::Same
                                                 << qint64(0) << "" << 0;
    QTest::newRow("cut at a byte count") << "cut:100@/get_video" << false << videoTarget(0) << 200 << Expect::CutShort
                                         << qint64(100) << "" << 0;
    QTest::newRow("cut before the body") << "cut:0@/get_video" << false << videoTarget(0) << 200 << Expect::CutShort
                                         << qint64(0) << "" << 0;
    // Without a count the cut falls at half the body; bytes -1 tells faults() to expect half.
    QTest::newRow("cut at half") << "cut@/api2_rest" << false << list << 200 << Expect::CutShort << qint64(-1) << ""
                                 << 0;
    QTest::newRow("slow answer") << "slow:400@/api2_rest" << false << list << 200 << Expect::Same << qint64(0) << ""
                                 << 400;
    QTest::newRow("slow feed") << "slow:200@/rss/global/top_rated.rss" << true
                               << QByteArray("/rss/global/top_rated.rss") << 200 << Expect::Same << qint64(0) << ""
                               << 200;
    // About sixty bytes, ten milliseconds apart.
    QTest::newRow("trickled start-up page") << "trickle:10@/klipora/navigate.asp" << false
                                            << QByteArray("/klipora/navigate.asp") << 200 << Expect::Same << qint64(0)
                                            << "" << 500;
    QTest::newRow("malformed XML") << "malformed@/api2_rest" << false << list << 200 << Expect::Malformed
                                   << qint64(0) << "" << 0;
    QTest::newRow("malformed feed") << "malformed@/rss/global/recently_added.rss" << true
                                    << QByteArray("/rss/global/recently_added.rss") << 200 << Expect::Malformed
                                    << qint64(0) << "" << 0;
    QTest::newRow("empty body") << "empty@/api2_rest" << false << list << 200 << Expect::Empty << qint64(0) << ""
                                << 0;
    QTest::newRow("closed without an answer") << "close@/api2_rest" << false << list << 0 << Expect::NoAnswer
                                              << qint64(0) << "" << 0;
    QTest::newRow("total not a number") << "total:abc@/api2_rest" << false << list << 200 << Expect::Total
                                        << qint64(0) << "abc" << 0;
    QTest::newRow("empty total") << "total:@/api2_rest" << false << list << 200 << Expect::Total << qint64(0) << ""
                                 << 0;
    QTest::newRow("total larger than the list") << "total:5000@/api2_rest" << false << list << 200 << Expect::Total
                                                << qint64(0) << "5000" << 0;
    QTest::newRow("no total") << "nototal@/api2_rest" << false << list << 200 << Expect::NoTotal << qint64(0) << ""
                              << 0;
    // Without an argument deep nests 1000 levels, as the expected count shows; with ":257" it
    // nests 257.
    QTest::newRow("deep nesting") << "deep@/api2_rest" << false << list << 200 << Expect::Deep << qint64(1000) << ""
                                  << 0;
    QTest::newRow("deep feed, levels given") << "deep:257@/rss/global/top_rated.rss" << true
                                             << QByteArray("/rss/global/top_rated.rss") << 200 << Expect::Deep
                                             << qint64(257) << "" << 0;
    QTest::newRow("big answer") << "big:1000000@/api2_rest" << false << list << 200 << Expect::Repeated
                                << qint64(1000000) << "" << 0;
    // The "*" at the end of the path makes one rule match every thumbnail.
    QTest::newRow("big thumbnail") << "big:3000000@/thumb/*" << false << thumb << 200 << Expect::Repeated
                                   << qint64(3000000) << "" << 0;
    // Shorter than the clean answer, so the body is just its first ten bytes.
    QTest::newRow("big, shorter than the answer") << "big:10@/api2_rest" << false << list << 200
                                                  << Expect::Repeated << qint64(10) << "" << 0;
    // Zero repeated bytes: a 200 that announces and sends no body.
    QTest::newRow("big of nothing") << "big:0@/klipora/navigate.asp" << false << QByteArray("/klipora/navigate.asp")
                                    << 200 << Expect::Repeated << qint64(0) << "" << 0;
}

void StandinTransport::faults()
{
    QFETCH(QString, rule);
    QFETCH(bool, feedHost);
    QFETCH(QByteArray, target);
    QFETCH(int, status);
    QFETCH(Expect, expect);
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QFETCH(int, atLeastMs);
    // Feed paths are asked for on the feed host, every other path on the service host.
    const QByteArray hostName = (feedHost ? m_server.feedHost() : m_server.serviceHost()).toUtf8();

    // The clean body comes from its own connection, before the rule exists; every expectation
    // below is measured against it.
    const QByteArray clean = RawHttpClient(m_server.port()).get(target, hostName).body;
    QVERIFY(!clean.isEmpty());
    // parse returns no value for a rule it rejects, and each row's rule must be accepted.
    const std::optional<FaultRule> fault = FaultRule::parse(rule);
    QVERIFY(fault);
    m_server.addFault(*fault);

    RawHttpClient client(m_server.port());
    QElapsedTimer clock;
    clock.start();
    const RawResponse response = client.get(target, hostName);
    // Timers may fire a little early; the pauses still add up to most of the delay.
    QVERIFY2(clock.elapsed() >= atLeastMs * 9 / 10, qPrintable(QString::number(clock.elapsed())));

    bool reusable = true;
    switch (expect) {
    case Expect::Same:
        QCOMPARE(response.status, status);
        QVERIFY(response.complete());
        if (status == 200)
            QCOMPARE(response.body, clean);
        break;
    case Expect::CutShort:
        QCOMPARE(response.status, 200);
        // The head still announces the full length; the body stops early and the connection
        // closes: for a clean body of 1001 bytes, a cut at half sends 500.
        QCOMPARE(response.announced, qint64(clean.size()));
        QCOMPARE(response.body, clean.left(bytes < 0 ? clean.size() / 2 : bytes));
        QVERIFY(response.closed);
        reusable = false;
        break;
    case Expect::Malformed: {
        QCOMPARE(response.status, 200);
        QVERIFY(response.complete());
        // A strict prefix of the clean body that QDomDocument must refuse to parse.
        QVERIFY(response.body.size() < clean.size());
        QVERIFY(clean.startsWith(response.body));
        QDomDocument document;
        QVERIFY(!document.setContent(response.body));
        break;
    }
    case Expect::Empty:
        QCOMPARE(response.status, 200);
        QCOMPARE(response.announced, qint64(0));
        QVERIFY(response.body.isEmpty());
        break;
    case Expect::NoAnswer:
        // Not even a status line arrives before the close.
        QVERIFY(!response.answered);
        QVERIFY(response.closed);
        reusable = false;
        break;
    case Expect::Total:
    case Expect::NoTotal: {
        QDomDocument document, cleanDocument;
        QVERIFY(document.setContent(response.body));
        QVERIFY(cleanDocument.setContent(clean));
        // The total is looked for inside the root's first child element, the list.
        const QDomElement list = document.documentElement().firstChildElement();
        const QDomElement total = list.firstChildElement(QStringLiteral("total"));
        QCOMPARE(total.isNull(), expect == Expect::NoTotal);
        if (expect == Expect::Total)
            QCOMPARE(total.text(), text);
        // Only the total changes: the number of video elements equals the clean answer's.
        QCOMPARE(list.elementsByTagName(QStringLiteral("video")).size(),
                 cleanDocument.documentElement().firstChildElement().elementsByTagName(QStringLiteral("video")).size());
        break;
    }
    case Expect::Deep: {
        QCOMPARE(response.status, 200);
        QVERIFY(response.complete());
        QVERIFY(response.header("Content-Type").startsWith("text/xml"));
        QXmlStreamReader reader(response.body);
        // Every token is walked, tracking how deep the current element sits, the deepest level
        // reached and how many elements there are.
        qint64 depth = 0, deepest = 0, elements = 0;
        while (!reader.atEnd()) {
            const auto token = reader.readNext();
            if (token == QXmlStreamReader::StartElement) {
                deepest = qMax(deepest, ++depth);
                ++elements;
            } else if (token == QXmlStreamReader::EndElement) {
                --depth;
            }
        }
        QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
        QCOMPARE(depth, qint64(0));
        QCOMPARE(deepest, bytes);
        QCOMPARE(elements, bytes); // one element in another, nothing beside
        break;
    }
    case Expect::Repeated:
        QCOMPARE(response.status, status);
        QCOMPARE(response.announced, bytes);
        QVERIFY(response.complete());
        QVERIFY(response.body == repeatedTo(clean, bytes));
        // QTRY because the server may update bodyBytesSent after the client has already read the
        // last byte.
        QTRY_COMPARE(m_server.requests().last().bodyBytesSent, bytes);
        break;
    }
    // The fault touches its own path only, and a connection that was not cut stays usable.
    if (reusable)
        QCOMPARE(client.get("/klipora/about.asp", m_server.serviceHost().toUtf8()).status, 200);
    // After a cut or an unanswered close the last recorded request is the faulted one; otherwise
    // it is the follow-up.
    QCOMPARE(m_server.requests().last().target, reusable ? QByteArray("/klipora/about.asp") : target);
}

void StandinTransport::faultsCountedAndMatchedByQuery()
{
    // A query in the rule matches that parameter wherever it stands among the others; the first
    // rule, without a count, hits every match, while "2*" limits the second to two hits.
    m_server.addFault(*FaultRule::parse(QStringLiteral("status:500@/api2_rest?page=3")));
    m_server.addFault(*FaultRule::parse(QStringLiteral("2*status:503@/v/*")));
    RawHttpClient client(m_server.port());
    const QByteArray page = "/api2_rest?method=youtube.videos.list_by_tag&dev_id=" + devId + "&tag=+&per_page=5&page=";
    QCOMPARE(client.get(page + "2", host()).status, 200);
    QCOMPARE(client.get(page + "3", host()).status, 500);
    QCOMPARE(client.get(page + "3", host()).status, 500);
    const QByteArray player = "/v/" + m_catalogue->video(0).id.toUtf8();
    QCOMPARE(client.get(player, host()).status, 503);
    QCOMPARE(client.get(player, host()).status, 503);
    // The third player request passes: the counted rule is used up and the redirect comes back.
    QCOMPARE(client.get(player, host()).status, 302);
    m_server.clearFaults();
    // With the rules cleared, page 3 is served again.
    QCOMPARE(client.get(page + "3", host()).status, 200);
}

// An endless answer has no length and closes its connection; its body is the answer's own, over and over, for
// as long as the client reads, and stops when it closes.
void StandinTransport::endlessBodyRunsUntilTheClientCloses()
{
    const QByteArray thumb = "/thumb/" + m_catalogue->video(1).id.toUtf8() + ".jpg";
    const QByteArray clean = RawHttpClient(m_server.port()).get(thumb, host()).body;
    QVERIFY(!clean.isEmpty());
    m_server.addFault(*FaultRule::parse(QStringLiteral("endless@/thumb/*")));
    // Cleared after the clean fetch, so requests().value(0) is the endless request.
    m_server.clearRequests();

    const qint64 read = 16 * 1024 * 1024; // far more than one answer of the catalogue
    {
        RawHttpClient client(m_server.port());
        client.request(thumb, host());
        const RawResponse head = client.read(true);
        QCOMPARE(head.status, 200);
        // No Content-Length and a Connection: close header: the end of the body can only be the
        // close.
        QVERIFY(head.header("Content-Length").isNull());
        QCOMPARE(head.header("Connection"), QByteArray("close"));
        // 16 MiB read back equals the clean thumbnail repeated and trimmed, so the stream stays
        // aligned on answer boundaries.
        QVERIFY(client.readBytes(read) == repeatedTo(clean, read));
        // Still open after 16 MiB: the server has not ended the answer by itself.
        QVERIFY(client.isConnected());
    }
    // Once the client has gone the server sends no more: its count comes to rest.
    const auto sent = [this] { return m_server.requests().value(0).bodyBytesSent; };
    qint64 last = -1;
    // exchange stores the new count in last and returns the previous one, so the check passes once
    // two readings in a row agree.
    QTRY_VERIFY_WITH_TIMEOUT([&] { const qint64 now = sent(); return std::exchange(last, now) == now; }(), 10000);
    QVERIFY2(sent() >= read, qPrintable(QString::number(sent())));
    QTest::qWait(100);
    // A further 100 ms without growth shows sending has stopped, not just paused.
    QCOMPARE(sent(), last);
    // Only the endless request is recorded: the client's close ended it without a new request.
    QCOMPARE(m_server.requests().size(), 1);
    QCOMPARE(RawHttpClient(m_server.port()).get("/donate.asp", host()).status, 200);
}

void StandinTransport::requestRecord()
{
    // The fourth request, to the about page, gets no answer and must still be recorded.
    m_server.addFault(*FaultRule::parse(QStringLiteral("close@/klipora/about.asp")));
    // Percent-encoded UTF-8 with "+" for a space; query("tag") decodes it to "müzik rock".
    const QByteArray tagged = "/api2_rest?method=youtube.videos.list_by_tag&dev_id=" + devId + "&tag=m%C3%BCzik+rock";
    qint64 listBytes = 0;
    {
        RawHttpClient client(m_server.port());
        // A custom User-Agent, checked below among the recorded headers as the exact name and
        // value pair.
        listBytes = client.get(tagged, host(), "User-Agent: InetURL:/1.0\r\n").body.size();
        client.get("/rss/global/top_rated.rss", m_server.feedHost().toUtf8());
        // HEAD, read as a head only, so its record shows no body bytes.
        client.request(videoTarget(0), host(), {}, "HEAD");
        client.read(true);
    }
    RawHttpClient other(m_server.port());
    other.get("/klipora/about.asp", "127.0.0.1");

    const QList<RecordedRequest> seen = m_server.requests();
    QCOMPARE(seen.size(), 4);
    QCOMPARE(seen.at(0).target, tagged);
    QCOMPARE(seen.at(0).path(), QByteArray("/api2_rest"));
    QCOMPARE(seen.at(0).query(QStringLiteral("tag")), QStringLiteral("müzik rock"));
    // A parameter absent from the query gives a null string.
    QVERIFY(seen.at(0).query(QStringLiteral("page")).isNull());
    QCOMPARE(seen.at(0).host, host());
    QVERIFY(seen.at(0).headers.contains(qMakePair(QByteArray("User-Agent"), QByteArray("InetURL:/1.0"))));
    QCOMPARE(seen.at(1).host, m_server.feedHost().toUtf8());
    QCOMPARE(seen.at(2).method, QByteArray("HEAD"));
    QCOMPARE(seen.at(2).target, videoTarget(0));
    // A request closed without an answer is recorded all the same.
    QCOMPARE(seen.at(3).target, QByteArray("/klipora/about.asp"));
    QCOMPARE(seen.at(3).host, QByteArray("127.0.0.1"));
    // What each answer's body sent: a HEAD and a closed request none.
    QVERIFY(listBytes > 0);
    QCOMPARE(seen.at(0).bodyBytesSent, listBytes);
    QCOMPARE(seen.at(2).bodyBytesSent, qint64(0));
    QCOMPARE(seen.at(3).bodyBytesSent, qint64(0));
    // Requests on one client share a connection number; a later connection gets a larger one.
    QCOMPARE(seen.at(0).connection, seen.at(2).connection);
    QVERIFY(seen.at(3).connection > seen.at(0).connection);

    m_server.clearRequests();
    QVERIFY(m_server.requests().isEmpty());
}

void StandinTransport::keptAliveConnections()
{
    // Three requests in one write come back as three answers, in order, on the one connection.
    RawHttpClient client(m_server.port());
    // The second request carries a five-byte body "hello" that the server must skip by its
    // Content-Length, or it would be read as the start of the third request.
    client.send("GET /donate.asp HTTP/1.1\r\nHost: " + host() + "\r\n\r\n"
                "GET /klipora/help.asp HTTP/1.1\r\nHost: " + host() + "\r\nContent-Length: 5\r\n\r\nhello"
                "GET /klipora/about.asp HTTP/1.1\r\nHost: " + host() + "\r\n\r\n");
    QVERIFY(client.read().body.contains("Donate"));
    QVERIFY(client.read().body.contains("Help"));
    QVERIFY(client.read().body.contains("About"));
    // 200 more requests cycle through all 40 thumbnails on that one connection.
    for (int i = 0; i < 200; ++i)
        QCOMPARE(client.get("/thumb/" + m_catalogue->video(i % 40).id.toUtf8() + ".jpg", host()).status, 200);
    QVERIFY(client.isConnected());
    QCOMPARE(m_server.requests().first().connection, m_server.requests().last().connection);

    // A client asking to close gets Connection: close back, and the server then closes.
    const RawResponse closing = client.get("/donate.asp", host(), "Connection: close\r\n");
    QCOMPARE(closing.header("Connection"), QByteArray("close"));
    QVERIFY(client.waitClosed());

    RawHttpClient old(m_server.port());
    // HTTP/1.0 without keep-alive is closed after its one answer.
    old.send("GET /donate.asp HTTP/1.0\r\n\r\n");
    QCOMPARE(old.read().status, 200);
    QVERIFY(old.waitClosed());

    RawHttpClient oldKept(m_server.port());
    // HTTP/1.0 that asks for keep-alive stays open for a further request.
    oldKept.send("GET /donate.asp HTTP/1.0\r\nConnection: keep-alive\r\n\r\n");
    QCOMPARE(oldKept.read().status, 200);
    QCOMPARE(oldKept.get("/donate.asp", host()).status, 200);
}

void StandinTransport::keptAliveAnswersComeAtOnce_data()
{
    QTest::addColumn<QList<QByteArray>>("targets");
    QTest::addColumn<qint64>("videoSize");

    // A page of 50 (here the whole catalogue of 40, some 30 KB, like a fill's pages) takes more than one write.
    const QByteArray page =
        "/api2_rest?method=youtube.videos.list_by_tag&dev_id=" + devId + "&tag=+&page=1&per_page=50";
    QList<QByteArray> thumbnails;
    QList<QByteArray> videos;
    for (int i = 0; i < 20; ++i) {
        thumbnails.append("/thumb/" + m_catalogue->video(i).id.toUtf8() + ".jpg");
        videos.append(videoTarget(i));
    }
    // Twenty identical page requests, each long enough to need more than one write.
    QTest::newRow("list pages") << QList<QByteArray>(20, page) << qint64(0);
    QTest::newRow("thumbnails") << thumbnails << qint64(0);
    // Twenty downloads of a 100 KiB synthetic body.
    QTest::newRow("videos of 100 KiB") << videos << qint64(100 * 1024);
}

void StandinTransport::keptAliveAnswersComeAtOnce()
{
    QFETCH(QList<QByteArray>, targets);
    QFETCH(qint64, videoSize);

    // An answer sent in more than one segment that waits on the client's delayed acknowledgement comes some
    // 40 ms late, every one after the first on a connection; a prompt one takes well under a millisecond. The
    // bounds are wide enough for a loaded machine and still catch that wait.
    m_server.setVideoSize(videoSize);
    // Every request of a row goes over one client, each timed in microseconds.
    RawHttpClient client(m_server.port());
    QList<qint64> micros;
    for (const QByteArray &target : targets) {
        QElapsedTimer clock;
        clock.start();
        const RawResponse response = client.get(target, host());
        micros.append(clock.nsecsElapsed() / 1000);
        QCOMPARE(response.status, 200);
        QVERIFY(response.complete());
        QVERIFY(!response.closed);
    }
    // First and last record share a connection number, so no answer forced a reconnect.
    QCOMPARE(m_server.requests().first().connection, m_server.requests().last().connection);
    std::sort(micros.begin(), micros.end());
    QByteArrayList texts;
    for (const qint64 us : micros)
        texts.append(QByteArray::number(us));
    const QByteArray seen = "answers in microseconds, sorted: " + texts.join(' ');
    // The median must stay under 25 ms and the slowest under 40 ms; a delayed-acknowledgement wait
    // on most answers would push the median past the first bound.
    QVERIFY2(micros.at(micros.size() / 2) < 25000, seen.constData());
    QVERIFY2(micros.last() < 40000, seen.constData());
}

void StandinTransport::aClientThatStopsReadingIsDropped()
{
    // Far more than the buffers of both sides hold, so the answer stalls once they are full.
    const qint64 videoSize = 128LL * 1024 * 1024;
    const int stallMs = 100;
    m_server.setVideoSize(videoSize);
    // With a 100 ms stall timeout, the stall should drop the connection soon after the buffers
    // fill.
    m_server.setStallTimeout(stallMs);
    RawHttpClient client(m_server.port());
    client.request(videoTarget(0), host());

    // Reads nothing until what arrives stops growing (the server can send no more), and then for some
    // stall times longer.
    QElapsedTimer waited;
    waited.start();
    QElapsedTimer steady;
    steady.start();
    qint64 arrived = -1;
    // Every 20 ms the unread byte count in the client's socket is sampled; steady restarts on each
    // change, so the loop ends after 400 ms without growth or after 20 s in all.
    while (steady.elapsed() < 4 * stallMs && waited.elapsed() < 20000) {
        QThread::msleep(20);
        const qint64 now = client.unreadInSystem();
        QVERIFY(now >= 0);
        if (now != arrived) {
            arrived = now;
            steady.restart();
        }
    }
    // Fails when the loop ended on the 20 s limit, that is, when bytes kept arriving.
    QVERIFY(steady.elapsed() >= 4 * stallMs);

    // Reading now drains what the buffers held and then meets the server's close.
    const RawResponse response = client.read();
    QCOMPARE(response.status, 200);
    QCOMPARE(response.announced, videoSize);
    QVERIFY(response.closed);
    QVERIFY2(response.body.size() < videoSize, "the whole body came: the server waited on the client");
    // The server serves on.
    QCOMPARE(RawHttpClient(m_server.port()).get("/donate.asp", host()).status, 200);
}

void StandinTransport::badInput_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("closed");

    QTest::newRow("not a request line") << QByteArray("GARBAGE\r\n\r\n") << 400 << true;
    QTest::newRow("target without a slash") << QByteArray("GET api2_rest HTTP/1.1\r\nHost: x\r\n\r\n") << 400 << true;
    QTest::newRow("absolute target") << QByteArray("GET http://x/ HTTP/1.1\r\nHost: x\r\n\r\n") << 400 << true;
    QTest::newRow("unknown version") << QByteArray("GET / HTTP/2.0\r\n\r\n") << 505 << true;
    QTest::newRow("header without a colon") << QByteArray("GET / HTTP/1.1\r\nHost x\r\n\r\n") << 400 << true;
    QTest::newRow("control character in a header")
        << QByteArray("GET / HTTP/1.1\r\nHost: x\r\nX-A: a\x01z\r\n\r\n") << 400 << true;
    // A 40000-byte target makes the request head too large: 431.
    QTest::newRow("head too large") << QByteArray("GET /" + QByteArray(40000, 'a') + " HTTP/1.1\r\n\r\n") << 431
                                    << true;
    QByteArray many = "GET / HTTP/1.1\r\n";
    // 150 header lines exceed the header count the server accepts: 431.
    for (int i = 0; i < 150; ++i)
        many += "X-" + QByteArray::number(i) + ": 1\r\n";
    QTest::newRow("too many headers") << many + "\r\n" << 431 << true;
    QTest::newRow("POST") << QByteArray("POST /api2_rest HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhello")
                          << 405 << true;
    QTest::newRow("chunked request body")
        << QByteArray("GET / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n") << 501
        << true;
    // Answered with 413 from the announced length alone, without waiting for a hundred million
    // bytes.
    QTest::newRow("huge request body")
        << QByteArray("GET / HTTP/1.1\r\nHost: x\r\nContent-Length: 100000000\r\n\r\n" + QByteArray(100000, 'b'))
        << 413 << true;
    // Bare line feeds as line ends are accepted, and the connection stays open.
    QTest::newRow("bare line feeds are read") << QByteArray("GET /donate.asp HTTP/1.1\nHost: x\n\n") << 200 << false;
    QTest::newRow("empty lines before the request are skipped")
        << QByteArray("\r\n\r\nGET /donate.asp HTTP/1.1\r\nHost: x\r\n\r\n") << 200 << false;
    // A missing Host header is still served.
    QTest::newRow("no Host header") << QByteArray("GET /donate.asp HTTP/1.1\r\n\r\n") << 200 << false;
}

void StandinTransport::badInput()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, status);
    QFETCH(bool, closed);
    RawHttpClient client(m_server.port());
    // The raw bytes go out in one write, as they stand.
    client.send(bytes);
    const RawResponse response = client.read();
    QCOMPARE(response.status, status);
    QVERIFY(response.complete());
    // Rejected requests end with a close; accepted ones leave the connection open.
    if (closed)
        QVERIFY(client.waitClosed());
    else
        QVERIFY(client.isConnected());
    // The server goes on serving.
    QCOMPARE(RawHttpClient(m_server.port()).get("/donate.asp", host()).status, 200);
}

// A core application is enough: the server, sockets and the network manager need no GUI.
QTEST_GUILESS_MAIN(StandinTransport)
#include "tst_standin_transport.moc"
