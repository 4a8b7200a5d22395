/*
 * Tests how service addresses are built and how a request frame fetches and reads an answer file.
 * The URL tests run table rows through EncodeQueryText, escapeUrlValue, ServiceUrls and the
 * category search, and compare exact strings. One test sends a built URL to a scripted local
 * server to see the path as it arrives. The frame tests run runAnswerRequest against a recording
 * downloader. For success, each kind of failure and a failing reader, they check that the answer
 * file, the document and the cursor are reset afterwards.
 */
#include "client/service/answerfiles.h"
#include "client/service/downloadtofile.h"
#include "client/service/queryencoding.h"
#include "client/service/requestframe.h"
#include "client/service/searchcategory.h"
#include "client/service/serviceurls.h"

#include "platform/core/failure.h"
#include "platform/net/httpdownloader.h"
#include "platform/net/recordingdownloader.h"
#include "platform/ui/loop/screencursor.h"
#include "platform/xml/xmldocument.h"
#include "tests/support/failuretext.h"
#include "tests/support/scriptedserver.h"
#include "tests/support/testfiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace client;
using namespace client::service;

using namespace service;
using platform::ui::loop::ScreenCursor;

namespace {

// What a request frame finds when it starts: an answer file's place in a temporary folder, downloads going to a
// recorder, a document, and the hourglass up.
struct FrameFixture
{
    QTemporaryDir dir;
    // Declared after dir, so the folder exists before filePath is taken; the file itself is not
    // created here.
    const QString answer = dir.filePath(answerfile::list);
    platform::net::RecordingFileDownloader downloader;
    // Declared after downloader, so it is destroyed first and the downloader outlives its
    // installation.
    const ScopedFileDownloader installed{downloader};
    platform::xml::XmlDocument doc;

    // The hourglass is raised first so that verifyCleanedUp can tell the frame put the default
    // cursor back rather than never touching it.
    FrameFixture() { platform::ui::loop::setScreenCursor(ScreenCursor::HourGlass); }

    // What the frame leaves behind however the request ended: no answer file, no open document, no hourglass.
    void verifyCleanedUp() const
    {
        QVERIFY(!QFile::exists(answer));
        QVERIFY(!doc.active());
        QCOMPARE(platform::ui::loop::screenCursor(), ScreenCursor::Default);
    }
};

} // namespace

class TestServiceAccess : public QObject
{
    Q_OBJECT

private slots:
    void encodeQueryText_data();
    void encodeQueryText();
    void escapeUrlValue_data();
    void escapeUrlValue();
    void restUrls_data();
    void restUrls();
    void otherUrls();
    void searchTextReachesServerAsBuilt();
    void videoUrls_data();
    void videoUrls();
    void searchCategory_data();
    void searchCategory();

    void frameReadsAnswer();
    void frameFailures_data();
    void frameFailures();
    void frameCleansUpAfterReaderFailure();
};

// The rows show the rule: a blank becomes "+" and each of twelve Turkish letters becomes the
// escapes of its UTF-8 bytes. Every other character passes unchanged, including reserved signs and
// other non-ASCII letters; for example "çiçek" becomes "%C3%A7i%C3%A7ek".
void TestServiceAccess::encodeQueryText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encoded");

    QTest::newRow("empty") << "" << "";
    QTest::newRow("plain") << "rock" << "rock";
    QTest::newRow("cicek") << QStringLiteral("\u00e7i\u00e7ek") << "%C3%A7i%C3%A7ek";
    QTest::newRow("Istanbul") << QStringLiteral("\u0130stanbul") << "%C4%B0stanbul";
    QTest::newRow("blank and quotes") << "say \"hi\"" << "say+%22hi%22";
    QTest::newRow("one blank") << " " << "+";
    // A typed "+" encodes to the same text as a blank, as the next row shows.
    QTest::newRow("plus as typed") << "a+b" << "a+b";
    QTest::newRow("plus from blank") << "a b" << "a+b";
    QTest::newRow("reserved pass") << "a&b#c%d=e" << "a&b#c%d=e";
    QTest::newRow("other letters pass") << QStringLiteral("caf\u00e9 \u0436") << QStringLiteral("caf\u00e9+\u0436");
    QTest::newRow("all twelve letters")
        << QStringLiteral("\u00f6\u00e7\u0131\u015f\u011f\u00fc\u00d6\u00c7\u015e\u0130\u011e\u00dc")
        << "%C3%B6%C3%A7%C4%B1%C5%9F%C4%9F%C3%BC%C3%96%C3%87%C5%9E%C4%B0%C4%9E%C3%9C";
    QTest::newRow("dotted i and dotless I untouched") << "iI" << "iI";
}

void TestServiceAccess::encodeQueryText()
{
    QFETCH(QString, text);
    QFETCH(QString, encoded);
    QCOMPARE(EncodeQueryText(text), encoded);
}

// Only "&", "#" and a "%" that starts no two-hex-digit escape are rewritten. Blanks, "+", "=" and
// non-ASCII text stay, so a value cannot end its key or the query but keeps the escapes already in
// it.
void TestServiceAccess::escapeUrlValue_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("escaped");

    QTest::newRow("plain") << "bob" << "bob";
    QTest::newRow("ampersand") << "a&method=x" << "a%26method=x";
    QTest::newRow("hash") << "a#b" << "a%23b";
    QTest::newRow("rest stays") << "a b+%22=c" << "a b+%22=c";
    QTest::newRow("non-ASCII stays") << QStringLiteral("\u0130&\u00e7") << QStringLiteral("\u0130%26\u00e7");
    // A "%" that starts no escape would make the network layer take the whole URL as unencoded text.
    QTest::newRow("lone percent") << "50%" << "50%25";
    // A "%" counts as an escape only with two hex digits after it: "%A" has one, so its "%"
    // becomes "%25".
    QTest::newRow("percent, then one hex digit") << "%A" << "%25A";
    QTest::newRow("percent, then no hex digits") << "%zz%" << "%25zz%25";
    QTest::newRow("escapes stay, lone percent goes as %25") << "%C3%A7i%c3%a7ek+50%" << "%C3%A7i%c3%a7ek+50%25";
    QTest::newRow("an escaped percent stays") << "%25" << "%25";
}

void TestServiceAccess::escapeUrlValue()
{
    QFETCH(QString, value);
    QFETCH(QString, escaped);
    QCOMPARE(service::escapeUrlValue(value), escaped);
}

// Each expected URL is built in this order: method, then dev_id, then the keys in the order given.
// Every value goes through escapeUrlValue, and an empty key list ends the URL after dev_id.
void TestServiceAccess::restUrls_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QList<RestKey>>("keys");
    QTest::addColumn<QString>("url");

    const QString base = "http://svc.test:81/api2_rest?method=";
    QTest::newRow("by tag") << method::listByTag << QList<RestKey>{{"tag", "rock"}}
                            << base + "youtube.videos.list_by_tag&dev_id=ABCDEFGHIJ1&tag=rock";
    QTest::newRow("by category and tag")
        << method::listByCategoryAndTag << QList<RestKey>{{"category_id", "10"}, {"tag", "rock"}}
        << base + "youtube.videos.list_by_category_and_tag&dev_id=ABCDEFGHIJ1&category_id=10&tag=rock";
    QTest::newRow("related") << method::listByRelated << QList<RestKey>{{"tag", "+music+"}}
                             << base + "youtube.videos.list_by_related&dev_id=ABCDEFGHIJ1&tag=+music+";
    QTest::newRow("by user") << method::listByUser << QList<RestKey>{{"user", "a b"}}
                             << base + "youtube.videos.list_by_user&dev_id=ABCDEFGHIJ1&user=a b";
    QTest::newRow("popular") << method::listPopular << QList<RestKey>{{"time_range", "week"}}
                             << base + "youtube.videos.list_popular&dev_id=ABCDEFGHIJ1&time_range=week";
    QTest::newRow("featured") << method::listFeatured << QList<RestKey>{}
                              << base + "youtube.videos.list_featured&dev_id=ABCDEFGHIJ1";
    QTest::newRow("favorites") << method::listFavoriteVideos << QList<RestKey>{{"user", "bob"}}
                               << base + "youtube.users.list_favorite_videos&dev_id=ABCDEFGHIJ1&user=bob";
    QTest::newRow("details") << method::getDetails << QList<RestKey>{{"video_id", "x1"}}
                             << base + "youtube.videos.get_details&dev_id=ABCDEFGHIJ1&video_id=x1";
    QTest::newRow("profile") << method::getProfile << QList<RestKey>{{"user", "bob"}}
                             << base + "youtube.users.get_profile&dev_id=ABCDEFGHIJ1&user=bob";
    QTest::newRow("friends") << method::listFriends << QList<RestKey>{{"user", ""}}
                             << base + "youtube.users.list_friends&dev_id=ABCDEFGHIJ1&user=";
    // Encoding comes before escaping. The blank becomes "+" and the Turkish letters become
    // escapes, then the lone "%" becomes "%25".
    QTest::newRow("search text with a lone percent")
        << method::listByTag << QList<RestKey>{{"tag", EncodeQueryText(QStringLiteral("\u00e7i\u00e7ek 50%"))}}
        << base + "youtube.videos.list_by_tag&dev_id=ABCDEFGHIJ1&tag=%C3%A7i%C3%A7ek+50%25";
    // The method stays the one passed in although the value spells another "method" key, because
    // its "&" and "#" are escaped.
    QTest::newRow("value cannot add a key") << method::listByUser << QList<RestKey>{{"user", "x&method=y#z"}}
                                            << base + "youtube.videos.list_by_user&dev_id=ABCDEFGHIJ1&user=x%26method=y%23z";
}

void TestServiceAccess::restUrls()
{
    QFETCH(QString, method);
    QFETCH(QList<RestKey>, keys);
    QFETCH(QString, url);

    // The settings are the service host with a port, the feed host, the site and the dev id; the
    // rows check that the port is kept.
    const ServiceUrls urls({"svc.test:81", "feed.test", "site.test", "ABCDEFGHIJ1"});
    // rest takes the method as a C string, so the row's text is converted to Latin-1 for the call.
    QCOMPARE(urls.rest(method.toLatin1().constData(), keys), url);
}

void TestServiceAccess::otherUrls()
{
    const ServiceUrls urls({"svc.test", "feed.test:82", "site.test", "ABCDEFGHIJ1"});
    QCOMPARE(urls.rss("top_rated"), QStringLiteral("http://feed.test:82/rss/global/top_rated.rss"));
    // pagedUrl appends the page number and a fixed page size of 50 to a URL that already has a
    // query.
    QCOMPARE(pagedUrl("http://svc.test/api2_rest?method=m&dev_id=D&tag=a", 3),
             QStringLiteral("http://svc.test/api2_rest?method=m&dev_id=D&tag=a&page=3&per_page=50"));
}

void TestServiceAccess::searchTextReachesServerAsBuilt()
{
    // The network layer sends a URL's escapes as they stand only while every "%" in it starts one.
    testsupport::ScriptedServer server(testsupport::ScriptedServer::ok("<r/>"));
    // The service host is the scripted server's own address, so the built URL goes out over a real
    // connection.
    const ServiceUrls urls({server.host(), "feed.test", "site.test", "ABCDEFGHIJ1"});
    const QString url = urls.rest(method::listByTag, {{"tag", EncodeQueryText(QStringLiteral("\u00e7i\u00e7ek 50%"))}});
    QTemporaryDir dir;
    QVERIFY(platform::net::HttpFileDownloader().downloadToFile(url, dir.filePath(answerfile::list), 1024));
    // The server saw the built path byte for byte, so no escape was added or decoded on the way.
    QCOMPARE(server.targets(),
             QList<QByteArray>{"/api2_rest?method=youtube.videos.list_by_tag&dev_id=ABCDEFGHIJ1&tag=%C3%A7i%C3%A7ek+50%25"});
}

// player escapes "/", "?" and "#" in the id, so it stays one path segment. file and watch escape
// "&" and "#" in the id. The file's value is appended as it stands, so its own keys and fragment
// survive.
void TestServiceAccess::videoUrls_data()
{
    QTest::addColumn<QString>("form"); // player, file or watch
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("value"); // the download value, for the file
    QTest::addColumn<QString>("url");

    QTest::newRow("player") << "player" << "abc" << "" << "http://svc.test/v/abc";
    QTest::newRow("player, id cannot leave the path") << "player" << "a/../b?x=1#f" << ""
                                                      << "http://svc.test/v/a%2F..%2Fb%3Fx=1%23f";
    QTest::newRow("player, other characters stay") << "player" << "a&b c%" << "" << "http://svc.test/v/a&b c%";
    QTest::newRow("file") << "file" << "abc" << "TOK" << "http://svc.test/get_video?video_id=abc&t=TOK";
    QTest::newRow("file, the value's further keys stay")
        << "file" << "abc" << "TOK&x=1" << "http://svc.test/get_video?video_id=abc&t=TOK&x=1";
    QTest::newRow("file, the address's fragment stays a fragment")
        << "file" << "abc" << "TOK#top" << "http://svc.test/get_video?video_id=abc&t=TOK#top";
    QTest::newRow("file, id cannot add a key") << "file" << "a&t=x#y" << "TOK"
                                               << "http://svc.test/get_video?video_id=a%26t=x%23y&t=TOK";
    QTest::newRow("watch") << "watch" << "abc" << "" << "http://svc.test/watch?v=abc";
    QTest::newRow("watch, id cannot add a key") << "watch" << "a&b#c" << "" << "http://svc.test/watch?v=a%26b%23c";
}

void TestServiceAccess::videoUrls()
{
    QFETCH(QString, form);
    QFETCH(QString, id);
    QFETCH(QString, value);
    QFETCH(QString, url);

    const ServiceUrls urls({"svc.test", "feed.test:82", "site.test", "ABCDEFGHIJ1"});
    // Any form other than player or file is taken as watch.
    if (form == u"player")
        QCOMPARE(urls.player(id), url);
    else if (form == u"file")
        QCOMPARE(urls.videoFile(id, value), url);
    else
        QCOMPARE(urls.watch(id), url);
}

// Only the exact "(Select Category)" entry, an empty text or blanks alone give a search by tag.
// Other text searches by category, with an id of at most two characters after the first colon, or
// the first two characters when there is no colon: "Sports" gives "Sp", "a:12:3" gives "12".
void TestServiceAccess::searchCategory_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("url"); // after "...?method="

    const QString byTag = "youtube.videos.list_by_tag&dev_id=ABCDEFGHIJ1&tag=rock";
    const QString byCategory = "youtube.videos.list_by_category_and_tag&dev_id=ABCDEFGHIJ1&category_id=%1&tag=rock";
    QTest::newRow("no category entry") << "(Select Category)" << byTag;
    QTest::newRow("empty") << "" << byTag;
    QTest::newRow("blanks only") << "   " << byTag;
    QTest::newRow("Music") << "Music:10" << byCategory.arg("10");
    QTest::newRow("one digit") << "Films & Animation:1" << byCategory.arg("1");
    QTest::newRow("typed without colon") << "Sports" << byCategory.arg("Sp");
    QTest::newRow("ends at the colon") << "Music:" << byCategory.arg("");
    QTest::newRow("no-category entry with a blank") << "(Select Category) " << byCategory.arg("(S");
    QTest::newRow("two colons") << "a:12:3" << byCategory.arg("12");
    // The id taken is "&m", and its "&" is escaped like any other value.
    QTest::newRow("id cannot add a key") << "x:&m" << byCategory.arg("%26m");
}

void TestServiceAccess::searchCategory()
{
    QFETCH(QString, category);
    QFETCH(QString, url);

    const ServiceUrls urls({"h", "f", "s", "ABCDEFGHIJ1"});
    QCOMPARE(searchRequestUrl(urls, "rock", category), "http://h/api2_rest?method=" + url);
    // Every one of the 12 listed entries must give back exactly its text after the colon, so no
    // listed id is cut.
    QCOMPARE(categoryItems().size(), 12);
    for (const QString &item : categoryItems())
        QVERIFY2(categoryIdOf(item) == item.section(':', 1), qPrintable(item));
}

// The reader runs while the document is open, so it copies the total out; after the call the
// document is closed and the file removed.
void TestServiceAccess::frameReadsAnswer()
{
    FrameFixture f;
    f.downloader.setBody("u", "<r><list><total>7</total></list></r>");
    QString total;
    runAnswerRequest("u", f.answer, f.doc, [&] {
        QVERIFY(f.doc.active());
        total = mainElement(f.doc).childByName("total").text();
    });
    QCOMPARE(total, QStringLiteral("7"));
    f.verifyCleanedUp();
}

// Mode 0 gives the recorder no body for "u", so its download fails. Mode 1 reports success with no
// file written. Mode 2 serves the row's body.
void TestServiceAccess::frameFailures_data()
{
    QTest::addColumn<int>("mode"); // 0 download fails, 1 reports success without a file, 2 writes the body
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message"); // empty: any parser message

    QTest::newRow("download fails") << 0 << QByteArray() << internetProblemText;
    QTest::newRow("no answer file") << 1 << QByteArray() << answerFileErrorText;
    QTest::newRow("empty body") << 2 << QByteArray() << "";
    QTest::newRow("malformed") << 2 << QByteArray("<r><list>") << "";
    QTest::newRow("root without child") << 2 << QByteArray("<r/>") << "List index out of bounds (0)";
    // 200000 unclosed tags fail on the parser's depth bound before any malformed-document message.
    QTest::newRow("nested past the bound") << 2 << QByteArray("<r>").repeated(200000) << platform::xml::tooDeepText();
}

void TestServiceAccess::frameFailures()
{
    QFETCH(int, mode);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);

    FrameFixture f;
    // Left over from an earlier run: never read, gone afterwards.
    QVERIFY(testsupport::writeFile(f.answer, "<r><list><total>99</total></list></r>"));
    if (mode == 1) {
        // The stale file is removed too, so the frame finds nothing on disk and must report the
        // missing file.
        f.downloader.setSucceedWithoutWriting(true);
        QFile::remove(f.answer);
    }
    if (mode == 2)
        f.downloader.setBody("u", body);
    bool readerRan = false;
    const QString failure = testsupport::failureOf([&] {
        runAnswerRequest("u", f.answer, f.doc, [&] {
            readerRan = true;
            mainElement(f.doc).childByName("total").text();
        });
    });
    QVERIFY(!failure.isEmpty());
    if (!message.isEmpty())
        QCOMPARE(failure, message);
    // The reader runs only for "<r/>", the one body that loads; there the root's missing first
    // child fails inside the reader. Every other row fails earlier, so the stale total of 99 is
    // never read.
    QCOMPARE(readerRan, mode == 2 && body.startsWith("<r/>"));
    f.verifyCleanedUp();
    // Exactly one download: a failure is not retried.
    QCOMPARE(f.downloader.urls(), QStringList{"u"});
}

// A failure thrown by the reader passes out of runAnswerRequest unchanged, and the cleanup still
// happens.
void TestServiceAccess::frameCleansUpAfterReaderFailure()
{
    FrameFixture f;
    f.downloader.setBody("u", "<r><list><total>x</total></list></r>");
    QVERIFY_THROWS_EXCEPTION(platform::core::Failure, runAnswerRequest("u", f.answer, f.doc, [] {
        throw platform::core::Failure("'x' is not a valid integer value");
    }));
    f.verifyCleanedUp();
}

QTEST_MAIN(TestServiceAccess)
#include "tst_client_service_access.moc"
