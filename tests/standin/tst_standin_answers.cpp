// The stand-in's answers, read back as a client reads them: REST lists with paging, the details, profile,
// friends and error answers, the feeds, thumbnails, the start-up page and the web pages.

#include "rawhttpclient.h"

#include "standin/catalogue.h"
#include "standin/standinserver.h"
#include "standin/thumbnail.h"

#include <QDomDocument>
#include <QSet>
#include <QtTest>

using namespace standin;

namespace {

// Every target built by rest carries this id. Rows that must leave it out or replace it write
// their targets in full.
const QByteArray devId = "TESTDEVID01";

// keys are appended as given and must start with '&'. For example rest("m", "&tag=a") gives
// "/api2_rest?method=m&dev_id=" followed by devId and "&tag=a".
QByteArray rest(const QByteArray &method, const QByteArray &keys = {})
{
    return "/api2_rest?method=" + method + "&dev_id=" + devId + keys;
}

// The answer's main element: the first child node of the root element.
QDomElement mainElement(const QDomDocument &document)
{
    // firstChild, not firstChildElement: if the first node under the root were not an element, the
    // result would be a null element and every later read from it would be empty.
    return document.documentElement().firstChild().toElement();
}

// Uses nodeName of every child node, not only elements, so a comparison of names also catches
// stray non-element children.
QStringList childNames(const QDomElement &element)
{
    QStringList names;
    for (QDomNode n = element.firstChild(); !n.isNull(); n = n.nextSibling())
        names << n.nodeName();
    return names;
}

// A missing child gives a null element, whose text is empty, so an absent field reads like an
// empty one.
QString textOf(const QDomElement &parent, const QString &name)
{
    return parent.firstChildElement(name).text();
}

// Positions as the client's cutting rules count them: from 1, 0 when absent.
QString cut(const QString &text, qsizetype from, qsizetype count)
{
    return count < 1 ? QString() : text.mid(qMax<qsizetype>(from, 1) - 1, count);
}

} // namespace

class StandinAnswers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pagedLists_data();
    void pagedLists();
    void totalIsTheSameOnEveryPage();
    void singlePageLists_data();
    void singlePageLists();
    void videoElementsCarryTheCatalogue();
    void detailsWithComments();
    void profileAndFriends();
    void errorAnswers_data();
    void errorAnswers();
    void feeds_data();
    void feeds();
    void hostsStayApart_data();
    void hostsStayApart();
    void thumbnailsAreDistinctPictures();
    void startupPageAndWebPages_data();
    void startupPageAndWebPages();
    void startupPage();

private:
    QDomDocument fetchXml(const QByteArray &target, bool feedHost = false);

    StandinServer m_server;
    std::shared_ptr<const Catalogue> m_catalogue;
};

// The server is built with 120 videos, a count that pagedLists_data checks. Port 0 lets the system
// choose, and every client later connects to port(). The catalogue is taken once so that data
// functions and tests can compute expected answers from the same videos the server uses.
void StandinAnswers::initTestCase()
{
    m_server.setCatalogue(120, 7);
    QString error;
    QVERIFY2(m_server.start(0, &error), qPrintable(error));
    m_catalogue = m_server.catalogue();
}

// Each call opens its own connection, and the Host header picks the feed host or the service host.
// A wrong status, a cut body or bad XML only produces a warning and an empty document, so the
// test's own comparisons are what fail.
QDomDocument StandinAnswers::fetchXml(const QByteArray &target, bool feedHost)
{
    RawHttpClient client(m_server.port());
    const RawResponse response =
        client.get(target, (feedHost ? m_server.feedHost() : m_server.serviceHost()).toUtf8());
    QDomDocument document;
    if (response.status != 200 || !response.complete() || !document.setContent(response.body))
        qWarning("no XML answer for %s: status %d", target.constData(), response.status);
    return document;
}

// matching is the whole ordered match of the call, and first and count give the slice page p of
// size n should hold, starting at (p - 1) × n. Over 120 videos, page 3 of 50 starts at 100 and
// holds 20. Page 4 starts at 150, past the end, and holds none. Without paging keys the answer is
// page 1 of 20. A tag of "+" decodes to a blank, which is why byTag(QString()) gives its expected
// list.
void StandinAnswers::pagedLists_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QList<int>>("matching"); // every video the call matches, in order
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");

    const Catalogue &c = *m_catalogue;
    const QList<int> all = c.byTag(QString());
    // The row counts below assume 120 videos, so the data function itself stops here if the
    // catalogue differs.
    QCOMPARE(all.size(), 120);
    QTest::newRow("blank tag, page 1 of 50") << rest("youtube.videos.list_by_tag", "&tag=+&page=1&per_page=50")
                                             << all << 0 << 50;
    QTest::newRow("page 3 of 50 is short") << rest("youtube.videos.list_by_tag", "&tag=+&page=3&per_page=50")
                                           << all << 100 << 20;
    QTest::newRow("page past the end") << rest("youtube.videos.list_by_tag", "&tag=+&page=4&per_page=50") << all
                                       << 150 << 0;
    QTest::newRow("default paging") << rest("youtube.videos.list_by_tag", "&tag=") << all << 0 << 20;
    QTest::newRow("Turkish tag") << rest("youtube.videos.list_by_tag", "&tag=m%C3%BCzik&page=2&per_page=3")
                                 << c.byTag(QStringLiteral("müzik")) << 3 << 3;
    QTest::newRow("two words") << rest("youtube.videos.list_by_tag", "&tag=m%C3%BCzik+rock&page=1&per_page=50")
                               << c.byTag(QStringLiteral("müzik rock")) << 0 << 50;
    QTest::newRow("no match") << rest("youtube.videos.list_by_tag", "&tag=zzzz&page=1&per_page=50") << QList<int>()
                              << 0 << 0;
    QTest::newRow("category and tag")
        << rest("youtube.videos.list_by_category_and_tag", "&category_id=10&tag=+&page=1&per_page=50")
        << c.byTag(QString(), 10) << 0 << 50;
    QTest::newRow("related") << rest("youtube.videos.list_by_related", "&tag=kedi+rock&page=2&per_page=10")
                             << c.related(QStringLiteral("kedi rock")) << 10 << 10;
    QTest::newRow("by user") << rest("youtube.videos.list_by_user", "&user=varnelo&page=1&per_page=50")
                             << c.byUser(c.userIndex(QStringLiteral("varnelo"))) << 0 << 50;
}

// total must be the size of the whole match, not of the page. The listed ids must equal the slice
// in order, and mid gives an empty slice for a page past the end.
void StandinAnswers::pagedLists()
{
    QFETCH(QByteArray, target);
    QFETCH(QList<int>, matching);
    QFETCH(int, first);
    QFETCH(int, count);
    const QDomDocument document = fetchXml(target);
    const QDomElement list = mainElement(document);
    QCOMPARE(document.documentElement().attribute(QStringLiteral("status")), QStringLiteral("ok"));
    QCOMPARE(textOf(list, QStringLiteral("total")), QString::number(matching.size()));
    QStringList expected;
    for (int i : matching.mid(first, count))
        expected << m_catalogue->video(i).id;
    QStringList listed;
    for (QDomElement v = list.firstChildElement(QStringLiteral("video")); !v.isNull();
         v = v.nextSiblingElement(QStringLiteral("video")))
        listed << textOf(v, QStringLiteral("id"));
    QCOMPARE(listed, expected);
}

// Pages 1 to 5 of 50 cover 120 videos, so pages 4 and 5 are empty but must still report 120. Each
// page's ids are checked against those of earlier pages before being added. At the end the pages
// must together hold every video.
void StandinAnswers::totalIsTheSameOnEveryPage()
{
    QSet<QString> seen;
    for (int page = 1; page <= 5; ++page) {
        const QDomElement list = mainElement(
            fetchXml(rest("youtube.videos.list_by_tag", "&tag=+&page=" + QByteArray::number(page) + "&per_page=50")));
        QCOMPARE(textOf(list, QStringLiteral("total")), QStringLiteral("120"));
        for (QDomElement v = list.firstChildElement(QStringLiteral("video")); !v.isNull();
             v = v.nextSiblingElement(QStringLiteral("video")))
            QVERIFY(!seen.contains(textOf(v, QStringLiteral("id"))));
        for (QDomElement v = list.firstChildElement(QStringLiteral("video")); !v.isNull();
             v = v.nextSiblingElement(QStringLiteral("video")))
            seen.insert(textOf(v, QStringLiteral("id")));
    }
    QCOMPARE(seen.size(), 120);
}

// These lists come whole, with no paging. Each row expects a catalogue list in order, and the last
// row sends paging keys that must change nothing.
void StandinAnswers::singlePageLists_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QList<int>>("expected");

    const Catalogue &c = *m_catalogue;
    QTest::newRow("popular day") << rest("youtube.videos.list_popular", "&time_range=day")
                                 << c.popular(TimeRange::Day);
    QTest::newRow("popular week") << rest("youtube.videos.list_popular", "&time_range=week")
                                  << c.popular(TimeRange::Week);
    QTest::newRow("popular month") << rest("youtube.videos.list_popular", "&time_range=month")
                                   << c.popular(TimeRange::Month);
    QTest::newRow("popular all") << rest("youtube.videos.list_popular", "&time_range=all")
                                 << c.popular(TimeRange::All);
    QTest::newRow("featured") << rest("youtube.videos.list_featured") << c.featured();
    QTest::newRow("favorite videos") << rest("youtube.users.list_favorite_videos", "&user=alice")
                                     << c.favorites(c.userIndex(QStringLiteral("alice")));
    // Paging keys mean nothing to a single-page list.
    QTest::newRow("featured ignores paging") << rest("youtube.videos.list_featured", "&page=2&per_page=1")
                                             << c.featured();
}

void StandinAnswers::singlePageLists()
{
    QFETCH(QByteArray, target);
    QFETCH(QList<int>, expected);
    // An empty expected list could pass against an empty answer, so every row must expect some
    // videos.
    QVERIFY(!expected.isEmpty());
    const QDomElement list = mainElement(fetchXml(target));
    QCOMPARE(list.nodeName(), QStringLiteral("video_list"));
    QCOMPARE(textOf(list, QStringLiteral("total")), QString::number(expected.size()));
    QStringList listed, wanted;
    for (QDomElement v = list.firstChildElement(QStringLiteral("video")); !v.isNull();
         v = v.nextSiblingElement(QStringLiteral("video")))
        listed << textOf(v, QStringLiteral("id"));
    for (int i : expected)
        wanted << m_catalogue->video(i).id;
    QCOMPARE(listed, wanted);
}

// A blank tag matches every video in catalogue order, so one page of 100 holds indexes 0 to 99 and
// element k can be compared with video k. Each element must have exactly these fourteen children
// in this order. The text fields must come back equal to the catalogue's, and url and
// thumbnail_url are built from the service host.
void StandinAnswers::videoElementsCarryTheCatalogue()
{
    const QDomElement list = mainElement(fetchXml(rest("youtube.videos.list_by_tag", "&tag=+&page=1&per_page=100")));
    const QStringList fourteen = {"author", "id", "title", "length_seconds", "rating_avg", "rating_count",
                                  "description", "view_count", "upload_time", "comment_count", "tags", "url",
                                  "thumbnail_url", "embed_status"};
    const QString host = m_server.serviceHost();
    int index = 0;
    QSet<QChar> special;
    for (QDomElement e = list.firstChildElement(QStringLiteral("video")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("video")), ++index) {
        const Video &v = m_catalogue->video(index);
        QCOMPARE(childNames(e), fourteen);
        QCOMPARE(textOf(e, QStringLiteral("id")), v.id);
        QCOMPARE(textOf(e, QStringLiteral("title")), v.title);
        QCOMPARE(textOf(e, QStringLiteral("description")), v.description);
        QCOMPARE(textOf(e, QStringLiteral("author")), v.author);
        QCOMPARE(textOf(e, QStringLiteral("tags")), v.tags);
        QCOMPARE(textOf(e, QStringLiteral("upload_time")).toInt(), v.uploadTime);
        QCOMPARE(textOf(e, QStringLiteral("url")), QStringLiteral("http://%1/watch?v=%2").arg(host, v.id));
        QCOMPARE(textOf(e, QStringLiteral("thumbnail_url")), QStringLiteral("http://%1/thumb/%2.jpg").arg(host, v.id));
        QVERIFY(QStringList({"ok", "not_allowed"}).contains(textOf(e, QStringLiteral("embed_status"))));
        // Collecting the characters of titles and descriptions that compared equal shows which
        // characters survived the trip through the XML.
        for (QChar ch : v.title + v.description)
            special.insert(ch);
    }
    // The loop must have seen a full page, or the per-video checks would have covered fewer
    // videos.
    QCOMPARE(index, 100);
    // The titles and descriptions that came back intact hold every character that needs escaping.
    for (QChar ch : QStringLiteral("&<>\"'ğüşıöçİ"))
        QVERIFY2(special.contains(ch), qPrintable(QString(ch)));
}

// Picks the first video with at least three comments, so that the withheld one sits between real
// ones.
void StandinAnswers::detailsWithComments()
{
    int index = 0;
    while (m_catalogue->video(index).commentCount < 3)
        ++index;
    const Video &v = m_catalogue->video(index);
    const QDomElement details =
        mainElement(fetchXml(rest("youtube.videos.get_details", "&video_id=" + v.id.toUtf8())));
    QCOMPARE(details.nodeName(), QStringLiteral("video_details"));
    QCOMPARE(textOf(details, QStringLiteral("recording_date")), v.recordingDate);
    QCOMPARE(textOf(details, QStringLiteral("recording_location")), v.recordingLocation);
    QCOMPARE(textOf(details, QStringLiteral("recording_country")), v.recordingCountry);
    QVERIFY(QDate::fromString(v.recordingDate, Qt::ISODate).isValid());

    const QList<Comment> comments = m_catalogue->comments(index);
    QCOMPARE(comments.size(), v.commentCount);
    const QDomElement list = details.firstChildElement(QStringLiteral("comment_list"));
    // After the first comment, one withheld: named with a capital, without a time.
    QStringList names(comments.size(), QStringLiteral("comment"));
    names.insert(1, QStringLiteral("Comment"));
    QCOMPARE(childNames(list), names);
    const QDomElement hidden = list.firstChildElement(QStringLiteral("Comment"));
    QCOMPARE(childNames(hidden), QStringList({"author", "text", "time"}));
    QCOMPARE(textOf(hidden, QStringLiteral("time")), QString());
    // Only the lowercase elements are matched against the catalogue, the k-th with the k-th
    // comment. The withheld one is therefore not one of the catalogue's comments, and k must end
    // at their number.
    int k = 0;
    for (QDomElement c = list.firstChildElement(QStringLiteral("comment")); !c.isNull();
         c = c.nextSiblingElement(QStringLiteral("comment")), ++k) {
        QCOMPARE(childNames(c), QStringList({"author", "text", "time"}));
        QCOMPARE(textOf(c, QStringLiteral("author")), comments.at(k).author);
        QCOMPARE(textOf(c, QStringLiteral("text")), comments.at(k).text);
        bool number = false;
        QCOMPARE(textOf(c, QStringLiteral("time")).toInt(&number), comments.at(k).time);
        QVERIFY(number);
    }
    QCOMPARE(k, comments.size());
}

// The profile's children are compared after sorting, so only the set of twenty names matters, not
// their order.
void StandinAnswers::profileAndFriends()
{
    const Catalogue &c = *m_catalogue;
    const int user = c.userIndex(QStringLiteral("varnelo"));
    const QDomElement profile = mainElement(fetchXml(rest("youtube.users.get_profile", "&user=varnelo")));
    QCOMPARE(profile.nodeName(), QStringLiteral("user_profile"));
    QStringList names = childNames(profile);
    names.sort();
    QStringList twenty = {"first_name", "last_name", "age", "gender", "country", "hometown", "homepage",
                          "books", "movies", "hobbies", "occupations", "relationship", "friend_count",
                          "favorite_video_count", "video_upload_count", "video_watch_count", "currently_on",
                          "about_me", "companies", "city"};
    twenty.sort();
    QCOMPARE(names, twenty);
    QCOMPARE(textOf(profile, QStringLiteral("first_name")), c.users().at(user).firstName);
    QCOMPARE(textOf(profile, QStringLiteral("about_me")), c.users().at(user).aboutMe);
    QCOMPARE(textOf(profile, QStringLiteral("video_upload_count")), QString::number(c.byUser(user).size()));

    const QDomElement friends = mainElement(fetchXml(rest("youtube.users.list_friends", "&user=varnelo")));
    QCOMPARE(friends.nodeName(), QStringLiteral("friend_list"));
    // friend_count must equal the number of children in the friend list, which must not be empty.
    QCOMPARE(textOf(profile, QStringLiteral("friend_count")), QString::number(friends.childNodes().size()));
    QVERIFY(friends.childNodes().size() > 0);
    // Each friend costs one more request, for that friend's own profile, whose counts must match
    // the ones in the friend list.
    for (QDomElement f = friends.firstChildElement(); !f.isNull(); f = f.nextSiblingElement()) {
        QCOMPARE(childNames(f), QStringList({"user", "video_upload_count", "favorite_count", "friend_count"}));
        // A friend's counts agree with that friend's own profile.
        const QDomElement theirs = mainElement(
            fetchXml(rest("youtube.users.get_profile", "&user=" + textOf(f, QStringLiteral("user")).toUtf8())));
        QCOMPARE(textOf(f, QStringLiteral("video_upload_count")), textOf(theirs, QStringLiteral("video_upload_count")));
        QCOMPARE(textOf(f, QStringLiteral("favorite_count")), textOf(theirs, QStringLiteral("favorite_video_count")));
        QCOMPARE(textOf(f, QStringLiteral("friend_count")), textOf(theirs, QStringLiteral("friend_count")));
    }
}

// Each target is paired with the code its error answer must carry. Names are matched exactly, so a
// known user name wrapped in encoded blanks is as unknown as an empty name or one that does not
// exist.
void StandinAnswers::errorAnswers_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<int>("code");

    QTest::newRow("no method") << QByteArray("/api2_rest?dev_id=" + devId) << 100;
    QTest::newRow("no query at all") << QByteArray("/api2_rest") << 100;
    QTest::newRow("unknown method") << rest("youtube.videos.list_everything") << 103;
    QTest::newRow("no developer id") << QByteArray("/api2_rest?method=youtube.videos.list_featured") << 100;
    QTest::newRow("short developer id") << QByteArray("/api2_rest?method=youtube.videos.list_featured&dev_id=ABC")
                                        << 106;
    QTest::newRow("missing key") << rest("youtube.videos.list_by_tag") << 100;
    QTest::newRow("repeated key") << rest("youtube.videos.list_by_tag", "&tag=a&page=1&page=2") << 102;
    QTest::newRow("page zero") << rest("youtube.videos.list_by_tag", "&tag=a&page=0") << 101;
    QTest::newRow("page not a number") << rest("youtube.videos.list_by_tag", "&tag=a&page=x") << 101;
    QTest::newRow("negative page") << rest("youtube.videos.list_by_tag", "&tag=a&page=-1") << 101;
    QTest::newRow("page size too large") << rest("youtube.videos.list_by_tag", "&tag=a&per_page=101") << 101;
    QTest::newRow("category cut from a name") << rest("youtube.videos.list_by_category_and_tag", "&category_id=Sp&tag=a")
                                              << 101;
    QTest::newRow("unknown category") << rest("youtube.videos.list_by_category_and_tag", "&category_id=99&tag=a")
                                      << 101;
    QTest::newRow("unknown time range") << rest("youtube.videos.list_popular", "&time_range=year") << 101;
    QTest::newRow("unknown author") << rest("youtube.videos.list_by_user", "&user=nobody&page=1&per_page=50") << 104;
    QTest::newRow("empty user") << rest("youtube.videos.list_by_user", "&user=&page=1&per_page=50") << 104;
    QTest::newRow("user with blanks") << rest("youtube.users.get_profile", "&user=%20varnelo%20") << 104;
    QTest::newRow("favorites of nobody") << rest("youtube.users.list_favorite_videos", "&user=nobody") << 104;
    QTest::newRow("friends of nobody") << rest("youtube.users.list_friends", "&user=nobody") << 104;
    QTest::newRow("unknown video") << rest("youtube.videos.get_details", "&video_id=AAAAAAAAAAA") << 105;
    QTest::newRow("control characters echoed") << rest("youtube.users.get_profile", "&user=a%01%02%0Bb") << 104;
}

// Errors come with HTTP status 200 and a root whose status attribute is "fail". The failure shows
// only in the XML: an error element with the expected code and some description.
void StandinAnswers::errorAnswers()
{
    QFETCH(QByteArray, target);
    QFETCH(int, code);
    RawHttpClient client(m_server.port());
    const RawResponse response = client.get(target, m_server.serviceHost().toUtf8());
    QCOMPARE(response.status, 200);
    QDomDocument document;
    QVERIFY(document.setContent(response.body));
    QCOMPARE(document.documentElement().attribute(QStringLiteral("status")), QStringLiteral("fail"));
    const QDomElement error = mainElement(document);
    QCOMPARE(error.nodeName(), QStringLiteral("error"));
    QCOMPARE(textOf(error, QStringLiteral("code")), QString::number(code));
    QVERIFY(!textOf(error, QStringLiteral("description")).isEmpty());
    // A list reader finds no total in an error answer.
    QVERIFY(error.firstChildElement(QStringLiteral("total")).isNull());
}

void StandinAnswers::feeds_data()
{
    QTest::addColumn<QString>("name");
    // One row per feed name the catalogue gives, so a new feed is tested without a new row.
    for (const QString &name : Catalogue::feedNames())
        QTest::newRow(qPrintable(name)) << name;
}

// Items without a link are notices and are counted by position. For the other items, the video id
// and the picture address are cut with the same 1-based arithmetic a feed reader uses, then
// checked against the catalogue.
void StandinAnswers::feeds()
{
    QFETCH(QString, name);
    const std::optional<QList<int>> expected = m_catalogue->feed(name);
    QVERIFY(expected && !expected->isEmpty());
    const QDomDocument document = fetchXml("/rss/global/" + name.toUtf8() + ".rss", true);
    QCOMPARE(document.documentElement().nodeName(), QStringLiteral("rss"));
    const QDomElement channel = mainElement(document);
    QCOMPARE(channel.nodeName(), QStringLiteral("channel"));
    QList<int> listed;
    QList<int> notices; // positions among the items of those that are no video
    int position = 0;
    for (QDomElement item = channel.firstChildElement(QStringLiteral("item")); !item.isNull();
         item = item.nextSiblingElement(QStringLiteral("item")), ++position) {
        if (item.firstChildElement(QStringLiteral("link")).isNull()) {
            QVERIFY(!textOf(item, QStringLiteral("description")).contains(QStringLiteral("src=")));
            notices << position;
            continue;
        }
        // Cut as the feed reader cuts: the id after "v=", the picture between src=" and the first quote
        // followed by a blank.
        const QString link = textOf(item, QStringLiteral("link"));
        // indexOf is 0-based, so + 1 makes it 1-based and + 2 skips "v=", leaving the cut to start
        // at the first character of the 11-character id.
        const QString id = cut(link, link.indexOf(QStringLiteral("v=")) + 1 + 2, 11);
        const QString description = textOf(item, QStringLiteral("description"));
        const qsizetype s = description.indexOf(QStringLiteral("src=\"")) + 1;
        const qsizetype q = description.indexOf(QStringLiteral("\" ")) + 1;
        // For the description <img src="X" />, "src=" starts at 0-based 5, so s = 6 and s + 5 = 11
        // is the 1-based position of X. The quote and blank after X give q = 12, and the count 12
        // - 6 - 5 = 1 takes only X.
        QCOMPARE(cut(description, s + 5, q - s - 5),
                 QStringLiteral("http://%1/thumb/%2.jpg").arg(m_server.serviceHost(), id));
        const int index = m_catalogue->indexOf(id);
        QVERIFY2(index >= 0, qPrintable(link));
        QCOMPARE(textOf(item, QStringLiteral("title")), m_catalogue->video(index).title);
        QCOMPARE(textOf(item, QStringLiteral("author")), m_catalogue->video(index).author);
        listed << index;
    }
    QCOMPARE(listed, *expected);
    // A notice is expected at item position 3, the fourth item, and only when the feed has more
    // than three videos.
    QCOMPARE(notices, expected->size() > 3 ? QList<int>{3} : QList<int>{});
}

// One port serves several host names, and the Host header decides which paths exist. Each path is
// answered only on its own host and gets 404 elsewhere. Unknown feed names, and names with a path
// part in them, get 404 as well.
void StandinAnswers::hostsStayApart_data()
{
    QTest::addColumn<bool>("feedHost");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<int>("status");

    QTest::newRow("feed on the feed host") << true << QByteArray("/rss/global/top_rated.rss") << 200;
    QTest::newRow("feed on the service host") << false << QByteArray("/rss/global/top_rated.rss") << 404;
    QTest::newRow("REST on the feed host") << true << rest("youtube.videos.list_featured") << 404;
    QTest::newRow("thumbnail on the feed host")
        << true << QByteArray("/thumb/" + m_catalogue->video(0).id.toUtf8() + ".jpg") << 404;
    QTest::newRow("unknown feed") << true << QByteArray("/rss/global/top_secret.rss") << 404;
    QTest::newRow("feed name with a path") << true << QByteArray("/rss/global/../top_rated.rss") << 404;
    QTest::newRow("unknown path") << false << QByteArray("/nothing/here") << 404;
}

void StandinAnswers::hostsStayApart()
{
    QFETCH(bool, feedHost);
    QFETCH(QByteArray, target);
    QFETCH(int, status);
    RawHttpClient client(m_server.port());
    QCOMPARE(client.get(target, (feedHost ? m_server.feedHost() : m_server.serviceHost()).toUtf8()).status, status);
}

// All requests share one connection, so each answer must end exactly where its Content-Length says
// for the next one to be read. readThumbnailIndex must find the video's index in the decoded
// picture, also after scaling it to 100×90.
void StandinAnswers::thumbnailsAreDistinctPictures()
{
    RawHttpClient client(m_server.port());
    QSet<QByteArray> pictures;
    for (int index : {0, 1, 2, 77, 119}) {
        const RawResponse response =
            client.get("/thumb/" + m_catalogue->video(index).id.toUtf8() + ".jpg", m_server.serviceHost().toUtf8());
        QCOMPARE(response.status, 200);
        QCOMPARE(response.header("Content-Type"), QByteArray("image/jpeg"));
        QImage picture;
        QVERIFY(picture.loadFromData(response.body, "JPG"));
        QCOMPARE(readThumbnailIndex(picture), index);
        QCOMPARE(readThumbnailIndex(picture.scaled(100, 90)), index);
        pictures.insert(response.body);
    }
    // Five different indexes must give five different JPEG bodies.
    QCOMPARE(pictures.size(), 5);
    // A thumbnail for an id not in the catalogue gets 404, on the same connection.
    QCOMPARE(client.get("/thumb/AAAAAAAAAAA.jpg", m_server.serviceHost().toUtf8()).status, 404);
}

// These pages are asked for on the site host. Each row gives the status and a piece of text the
// body must contain. Titles are expected HTML-escaped, because the pages are HTML.
void StandinAnswers::startupPageAndWebPages_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("contains");

    const Video &v = m_catalogue->video(3);
    QTest::newRow("donate") << QByteArray("/donate.asp") << 200 << "Donate";
    QTest::newRow("help") << QByteArray("/klipora/help.asp") << 200 << "Help";
    QTest::newRow("version 1_0") << QByteArray("/klipora/version.asp?ver=1_0") << 200 << "latest version";
    QTest::newRow("older version") << QByteArray("/klipora/version.asp?ver=0_9") << 200 << "0_9";
    QTest::newRow("version without ver") << QByteArray("/klipora/version.asp") << 400 << "Missing key: ver";
    QTest::newRow("about") << QByteArray("/klipora/about.asp") << 200 << "About";
    QTest::newRow("watch page") << QByteArray("/watch?v=" + v.id.toUtf8()) << 200 << v.title.toHtmlEscaped();
    QTest::newRow("video page under the base")
        << QByteArray("/klipora/video/some_page_name.htm?dene=dene&engine=youtube&vid=" + v.id.toUtf8()) << 200
        << v.title.toHtmlEscaped();
    QTest::newRow("watch page of no video") << QByteArray("/watch?v=AAAAAAAAAAA") << 404 << "Unknown video";
    QTest::newRow("player address") << QByteArray("/player.swf?video_id=x&t=y") << 200 << "Player";
}

void StandinAnswers::startupPageAndWebPages()
{
    QFETCH(QByteArray, target);
    QFETCH(int, status);
    QFETCH(QString, contains);
    RawHttpClient client(m_server.port());
    const RawResponse page = client.get(target, m_server.siteHost().toUtf8());
    QCOMPARE(page.status, status);
    // On failure the body itself is printed, to show what the page held instead.
    QVERIFY2(QString::fromUtf8(page.body).contains(contains), page.body.constData());
}

void StandinAnswers::startupPage()
{
    // A first line, then the base of the video pages; every line ends in "<br>".
    RawHttpClient client(m_server.port());
    const RawResponse startup = client.get("/klipora/navigate.asp", m_server.siteHost().toUtf8());
    QCOMPARE(startup.status, 200);
    // Removing every "<br>" and then splitting on CRLF leaves one entry per line. value() gives an
    // empty text for a missing line, so a short page fails the comparison rather than reading past
    // the end.
    const QStringList lines = QString::fromUtf8(startup.body).remove(QStringLiteral("<br>")).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.value(0), QStringLiteral("Klipora stand-in"));
    QCOMPARE(lines.value(1), QStringLiteral("http://%1/klipora/video").arg(m_server.serviceHost()));
}

QTEST_GUILESS_MAIN(StandinAnswers)
#include "tst_standin_answers.moc"
