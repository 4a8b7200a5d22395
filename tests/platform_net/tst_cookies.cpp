// The cookies the network layer keeps: for ordinary cookies the same choices as the network access manager's own
// jar, and bounds per domain, in all and per cookie, so that a server setting thousands of cookies cannot make
// every later request carry them. The last test floods the layer through real requests; it also runs with every
// transfer through the network worker's manager.

#include "platform/net/cookiestore.h"
#include "platform/net/httpdownloader.h"
#include "platform/net/httpfetch.h"
#include "tests/support/scriptedserver.h"

#include <QNetworkCookieJar>
#include <QTemporaryDir>
#include <QTest>

using platform::net::CookieStore;
using platform::net::fetch;
using platform::net::HttpFileDownloader;
using testsupport::ScriptedServer;

namespace {

// "URL Set-Cookie value", one cookie each.
QList<QNetworkCookie> parsed(const QString &step, QUrl *url)
{
    // The text before the first space is the URL, and the rest is one Set-Cookie value.
    const qsizetype space = step.indexOf(u' ');
    *url = QUrl(step.left(space));
    return QNetworkCookie::parseCookies(step.mid(space + 1).toUtf8());
}

QByteArray field(const QList<QNetworkCookie> &cookies)
{
    // Builds a Cookie header value from name=value pairs in list order, so comparing two fields
    // also compares their order.
    QByteArrayList pairs;
    for (const QNetworkCookie &cookie : cookies)
        pairs.append(cookie.toRawForm(QNetworkCookie::NameAndValueOnly));
    return pairs.join("; ");
}

QByteArray fieldFor(const CookieStore &store, const QString &url)
{
    return field(store.cookiesForUrl(QUrl(url)));
}

void set(CookieStore &store, const QString &url, const QByteArray &setCookie)
{
    store.setCookiesFromUrl(QNetworkCookie::parseCookies(setCookie), QUrl(url));
}

// "n0=v; n1=v; ..." for the numbers first..last.
QByteArray numbered(const QByteArray &prefix, int first, int last)
{
    QByteArrayList pairs;
    // For example, numbered("c", 1, 3) gives "c1=v; c2=v; c3=v".
    for (int i = first; i <= last; ++i)
        pairs.append(prefix + QByteArray::number(i) + "=v");
    return pairs.join("; ");
}

qsizetype cookieCount(const QByteArray &head)
{
    // Counts the pairs on the first Cookie line as its semicolons plus one, or 0 when there is no
    // such line. This holds for the n=v cookies used here, whose values contain no semicolon.
    for (const QByteArray &line : head.split('\n'))
        if (line.startsWith("Cookie: "))
            return line.count(';') + 1;
    return 0;
}

} // namespace

class TestCookies : public QObject
{
    Q_OBJECT

private slots:
    void sameAsTheManagersJar_data();
    void sameAsTheManagersJar();
    void oldestOfADomainGoesFirst_data();
    void oldestOfADomainGoesFirst();
    void storeBoundDropsTheOldest();
    void oversizeCookieIgnored_data();
    void oversizeCookieIgnored();
    void replacedCookieKeepsItsPlace();
    void floodStaysBounded();
    void floodOfAnswersKeepsRequestsSmall_data();
    void floodOfAnswersKeepsRequestsSmall();
};

// Each row is a list of "URL Set-Cookie" steps and then a list of request URLs. The store and a
// QNetworkCookieJar receive the same steps and must send the same field for every URL.
void TestCookies::sameAsTheManagersJar_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("requests");

    QTest::newRow("host and domain") << QStringList{
        "http://www.example.com/ a=1",
        "http://www.example.com/ b=2; Domain=example.com",
        "http://www.example.com/ c=3; Domain=.www.example.com",
        "http://example.com/ d=4",
        "http://www.example.com/ e=5; Domain=sub.www.example.com",
    } << QStringList{"http://www.example.com/", "http://example.com/", "http://x.www.example.com/",
                     "http://wwwexample.com/", "http://other.com/", "http://www.example.com:8080/x"};
    QTest::newRow("paths") << QStringList{
        "http://h.test/dir/page a=1",
        "http://h.test/dir/page b=2; Path=/",
        "http://h.test/dir/page c=3; Path=/dir/sub",
        "http://h.test/dir/page d=4; Path=/di",
        "http://h.test/dir/page e=5; Path=/dir/",
        "http://h.test f=6",
    } << QStringList{"http://h.test", "http://h.test/", "http://h.test/dir", "http://h.test/dir/",
                     "http://h.test/dir/sub/x", "http://h.test/dirx", "http://h.test/di", "http://h.test/dir/subway"};
    // Covers cookies that are already expired when set, and removals of earlier cookies, including
    // a removal with a Domain attribute and one of a name never stored.
    QTest::newRow("expiry and removal") << QStringList{
        "http://h.test/ a=1; Max-Age=3600",
        "http://h.test/ b=2; Max-Age=0",
        "http://h.test/ c=3; Expires=Thu, 01 Jan 1970 00:00:00 GMT",
        "http://h.test/ d=4",
        "http://h.test/ e=5",
        "http://h.test/ d=; Max-Age=0",
        "http://h.test/ e=5; Domain=h.test; Max-Age=0",
        "http://h.test/ x=1; Max-Age=0",
    } << QStringList{"http://h.test/"};
    QTest::newRow("secure") << QStringList{
        "https://h.test/ a=1; Secure",
        "http://h.test/ b=2",
    } << QStringList{"http://h.test/", "https://h.test/"};
    // Domain attributes that name a public suffix, a foreign site or a bare top-level name.
    // Whichever of these the jar refuses, the store must refuse too.
    QTest::newRow("foreign and public domains") << QStringList{
        "http://www.example.co.uk/ a=1; Domain=co.uk",
        "http://www.example.co.uk/ b=2; Domain=example.co.uk",
        "http://www.example.co.uk/ c=3; Domain=other.com",
        "http://www.example.co.uk/ d=4; Domain=uk",
        "http://co.uk/ e=5; Domain=co.uk",
        "http://co.uk/ f=6",
    } << QStringList{"http://www.example.co.uk/", "http://x.co.uk/", "http://co.uk/", "http://other.com/"};
    // Domain attributes on an address host: part of the address, and the whole address.
    QTest::newRow("address host") << QStringList{
        "http://127.0.0.1:8080/ a=1",
        "http://127.0.0.1:8080/ b=2; Domain=0.0.1",
        "http://127.0.0.1:8080/ c=3; Domain=127.0.0.1",
    } << QStringList{"http://127.0.0.1/", "http://127.0.0.1:9/x", "http://1.127.0.0.1/", "http://0.0.1/"};
}

void TestCookies::sameAsTheManagersJar()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, requests);

    CookieStore store;
    QNetworkCookieJar jar;
    for (const QString &step : steps) {
        QUrl url;
        const QList<QNetworkCookie> cookies = parsed(step, &url);
        // Comparing the return values checks that both sides accept or refuse each step, not only
        // that they reach the same end state.
        QCOMPARE(store.setCookiesFromUrl(cookies, url), jar.setCookiesFromUrl(cookies, url));
    }
    for (const QString &request : requests) {
        const QByteArray expected = field(jar.cookiesForUrl(QUrl(request)));
        // The failure message shows the request and the field the jar would send.
        QVERIFY2(fieldFor(store, request) == expected, qPrintable(request + ": " + expected));
    }
}

void TestCookies::oldestOfADomainGoesFirst_data()
{
    QTest::addColumn<QByteArray>("evenAttributes");
    QTest::addColumn<QByteArray>("oddAttributes");
    QTest::addColumn<QString>("request");

    const QByteArray subdomains = "; Domain=www.a.test";
    QTest::newRow("host alone") << QByteArray() << QByteArray() << "http://www.a.test/";
    QTest::newRow("with subdomains") << subdomains << subdomains << "http://x.www.a.test/";
    QTest::newRow("both kinds share the bound") << QByteArray() << subdomains << "http://www.a.test/";
}

void TestCookies::oldestOfADomainGoesFirst()
{
    QFETCH(QByteArray, evenAttributes);
    QFETCH(QByteArray, oddAttributes);
    QFETCH(QString, request);

    CookieStore store;
    set(store, "http://a.test/", "parent=1; Domain=a.test");
    set(store, "http://www.a.test/", "own=1");
    // Before each set the store holds parent, own and i - 1 numbered cookies, i + 1 in all. At i =
    // MaxPerDomain the set is the domain's 51st cookie and drops own, so the size stays at
    // MaxPerDomain + 1.
    for (int i = 1; i <= CookieStore::MaxPerDomain; ++i) {
        QCOMPARE(store.size(), i + 1);
        set(store, "http://www.a.test/", "c" + QByteArray::number(i) + "=v" + (i % 2 ? oddAttributes : evenAttributes));
    }
    // The 51st cookie of www.a.test took the place of "own"; the parent domain's is no part of that bound.
    QCOMPARE(store.size(), CookieStore::MaxPerDomain + 1);
    QCOMPARE(fieldFor(store, "http://www.a.test/").contains("own="), false);
    QCOMPARE(fieldFor(store, "http://a.test/"), QByteArray("parent=1"));
    // In every row the request matches the parent's cookie and all 50 numbered ones, which are
    // sent in the order they were set.
    QCOMPARE(fieldFor(store, request), "parent=1; " + numbered("c", 1, 50));
}

void TestCookies::storeBoundDropsTheOldest()
{
    const auto hostUrl = [](int host) { return QStringLiteral("http://h%1.test/").arg(host); };
    // One host more than the store can hold at a domain's full bound each, so the last hosts push
    // out the oldest cookies, those of host 0.
    const int hosts = int(CookieStore::MaxCookies / CookieStore::MaxPerDomain) + 1;
    CookieStore store;
    for (int host = 0; host < hosts; ++host) {
        for (int i = 0; i < CookieStore::MaxPerDomain; ++i)
            set(store, hostUrl(host), "c" + QByteArray::number(i) + "=v");
        // The size grows by a domain's bound per host until it reaches MaxCookies, and then it
        // stays there.
        QCOMPARE(store.size(), qMin(CookieStore::MaxCookies, (host + 1) * CookieStore::MaxPerDomain));
    }
    QCOMPARE(fieldFor(store, hostUrl(0)), QByteArray()); // the first host's were the oldest
    QCOMPARE(fieldFor(store, hostUrl(1)), numbered("c", 0, 49));
    QCOMPARE(fieldFor(store, hostUrl(hosts - 1)), numbered("c", 0, 49));

    set(store, hostUrl(hosts), "new=1");
    // The cookie from a new host drops the oldest one left, c0 of host 1, so the size stays at the
    // bound.
    QCOMPARE(store.size(), CookieStore::MaxCookies);
    QCOMPARE(fieldFor(store, hostUrl(1)), numbered("c", 1, 49));
    QCOMPARE(fieldFor(store, hostUrl(hosts)), QByteArray("new=1"));
}

void TestCookies::oversizeCookieIgnored_data()
{
    QTest::addColumn<QByteArray>("attributes");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<bool>("kept");

    // The 200-character path is valid for the URL below. These rows show that the size bound
    // covers the whole Set-Cookie text, attributes included, and not only the name and value.
    const QByteArray longPath = "; path=/" + QByteArray(200, 'p');
    QTest::newRow("4096 bytes") << QByteArray() << 4096 << true;
    QTest::newRow("4097 bytes") << QByteArray() << 4097 << false;
    QTest::newRow("attributes count too") << longPath << 4096 << true;
    QTest::newRow("attributes over the bound") << longPath << 4097 << false;
}

void TestCookies::oversizeCookieIgnored()
{
    QFETCH(QByteArray, attributes);
    QFETCH(int, bytes);
    QFETCH(bool, kept);

    // The URL's path starts with the long path, so a cookie carrying that path is still sent for
    // it.
    const QString url = "http://h.test/" + QString(200, u'p');
    CookieStore store;
    set(store, url, "big=old" + attributes);
    set(store, url, "small=1; Path=/");
    const QByteArray name = "big=";
    // Pads the value so the whole text is exactly bytes long. For 4096 with no attributes, "big="
    // takes 4, which leaves 4092 v characters.
    const QByteArray setCookie = name + QByteArray(bytes - name.size() - attributes.size(), 'v') + attributes;
    QCOMPARE(setCookie.size(), bytes);
    QCOMPARE(store.setCookiesFromUrl(QNetworkCookie::parseCookies(setCookie), QUrl(url)), kept);
    const QByteArray sent = fieldFor(store, url);
    QCOMPARE(sent.contains("big=vvv"), kept);
    QCOMPARE(sent.contains("big=old"), !kept); // an ignored cookie replaces none either
    // The unrelated cookie stays stored whether the big one is kept or refused.
    QCOMPARE(sent.contains("small=1"), true);
}

void TestCookies::replacedCookieKeepsItsPlace()
{
    const QString url = "http://h.test/";
    CookieStore store;
    for (int i = 0; i < CookieStore::MaxPerDomain; ++i)
        set(store, url, "c" + QByteArray::number(i) + "=v");
    set(store, url, "c0=new"); // takes no new place and drops nothing
    QCOMPARE(store.size(), CookieStore::MaxPerDomain);
    // The replaced c0 keeps its first place in the order instead of moving to the end.
    QCOMPARE(fieldFor(store, url), "c0=new; " + numbered("c", 1, 49));

    set(store, url, "c50=v"); // the replaced cookie is still the oldest
    // c0 is dropped as the oldest even though it was replaced last, so a cookie's age counts from
    // when it was first set.
    QCOMPARE(fieldFor(store, url), numbered("c", 1, 50));

    set(store, url, "c1=; Max-Age=0"); // a removed one frees its place
    set(store, url, "c51=v");
    // Removing c1 left c2 to c50, 49 cookies, so c51 fits without dropping any and c2 to c51
    // remain.
    QCOMPARE(fieldFor(store, url), numbered("c", 2, 51));
}

void TestCookies::floodStaysBounded()
{
    // Answers from ever new hosts of one site, each setting 1,500 new cookies, half of them for the whole site.
    CookieStore store;
    // 100 answers, each from a new host s<n>.flood.test of the same site.
    for (int answer = 0; answer < 100; ++answer) {
        const QString url = QStringLiteral("http://s%1.flood.test/").arg(answer);
        QList<QNetworkCookie> cookies;
        for (int i = 0; i < 1500; ++i) {
            const QByteArray name = "a" + QByteArray::number(answer) + "_" + QByteArray::number(i);
            // Odd i carries Domain=flood.test, so each answer sets 750 host cookies and 750 site
            // cookies, far above either bound.
            cookies += QNetworkCookie::parseCookies(name + "=v" + (i % 2 ? "; Domain=flood.test" : ""));
        }
        store.setCookiesFromUrl(cookies, QUrl(url));
        QVERIFY(store.size() <= CookieStore::MaxCookies);
        // The answering host is sent its own newest 50 and the site's newest 50.
        QCOMPARE(store.cookiesForUrl(QUrl(url)).size(), 2 * CookieStore::MaxPerDomain);
        // The bare site is sent only the Domain cookies.
        QCOMPARE(store.cookiesForUrl(QUrl("http://flood.test/")).size(), CookieStore::MaxPerDomain);
    }
    QCOMPARE(store.size(), CookieStore::MaxCookies);
    // The newest 50 of the host's own and the newest 50 of the site's, in the order they came.
    QCOMPARE(fieldFor(store, "http://s99.flood.test/"), numbered("a99_", 1400, 1499));
    // The first hosts' own went for the bound of the whole store.
    QCOMPARE(fieldFor(store, "http://s0.flood.test/"), fieldFor(store, "http://flood.test/"));
    // The site's newest 50 are the odd numbers 1401, 1403 and so on up to 1499 of the last answer,
    // which is exactly 50 cookies.
    QVERIFY(fieldFor(store, "http://flood.test/").startsWith("a99_1401=v; a99_1403=v; "));
}

void TestCookies::floodOfAnswersKeepsRequestsSmall_data()
{
    QTest::addColumn<int>("perAnswer");

    QTest::newRow("1500 an answer") << 1500;
    // The manager takes no answer of more than a hundred header fields.
    QTest::newRow("90 an answer") << 90;
}

void TestCookies::floodOfAnswersKeepsRequestsSmall()
{
    QFETCH(int, perAnswer);

    // A series of downloads whose every answer sets many new cookies; each request carries at most a domain's
    // bound of them, the newest.
    const int answers = 30;
    // Each row's names carry perAnswer, so the newest cookies checked at the end belong to this
    // row even when the other row's cookies are still held.
    const auto name = [perAnswer](int answer) {
        return "a" + QByteArray::number(perAnswer) + "_" + QByteArray::number(answer) + "_";
    };
    ScriptedServer server;
    for (int answer = 0; answer < answers; ++answer) {
        QByteArray raw = "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\n";
        for (int i = 0; i < perAnswer; ++i)
            raw += "Set-Cookie: " + name(answer) + QByteArray::number(i) + "=v; Path=/\r\n";
        server.setAnswer("/thumb/" + QByteArray::number(answer) + ".jpg", {raw + "Content-Length: 2\r\n\r\nok"});
    }
    QTemporaryDir dir;
    HttpFileDownloader downloader;
    for (int answer = 0; answer < answers; ++answer) {
        const QString path = QStringLiteral("/thumb/%1.jpg").arg(answer);
        // Odd answers go through fetch() and even ones through the downloader, so cookies set
        // through one client are sent by the other.
        if (answer % 2)
            QCOMPARE(fetch(QUrl(server.base() + path)).body, QByteArray("ok"));
        else
            QVERIFY(downloader.downloadToFile(server.base() + path, dir.filePath(QString::number(answer)), 1024 * 1024));
    }
    const QList<QByteArray> heads = server.requests();
    // There is one request per answer, with nothing resent.
    QCOMPARE(heads.size(), answers);
    QVERIFY(cookieCount(heads.first()) <= CookieStore::MaxPerDomain); // what an earlier run left, if any
    // Every later request carries exactly MaxPerDomain cookies, because each answer before it
    // alone set more than that, 90 or 1500.
    for (const QByteArray &head : heads.mid(1))
        QCOMPARE(cookieCount(head), CookieStore::MaxPerDomain);
    // The last request follows answer 28, which is answers - 2. Its newest pairs are that answer's
    // numbers perAnswer - 50 to perAnswer - 1, for example 40 to 89 in the row of 90.
    const QByteArray newest = "Cookie: " + numbered(name(answers - 2), perAnswer - 50, perAnswer - 1) + "\r\n";
    QVERIFY2(heads.last().contains(newest), heads.last().constData());
}

QTEST_GUILESS_MAIN(TestCookies)
#include "tst_cookies.moc"
