/*
 * Tests the feed and friend-list answer readers directly on loaded XML, with no window involved.
 * Data-driven cases pin down several behaviours: the thumbnail cut from an item description, the
 * id cut from a link, which channel children read as items and which Video fields they fill, the
 * friend lines, and the user cut from a line. Every case loads through the one AnswerDocument in
 * m_answers. A reader built on an earlier load fails once that document is closed or reloaded,
 * which readsAfterCloseFail checks.
 */
#include "answerdocument.h"

#include "client/service/answers/feedanswer.h"
#include "client/service/answers/friendlistanswer.h"
#include "platform/core/failure.h"
#include "platform/xml/xmldocument.h"

#include <QTest>

using namespace client::service;
using namespace client::service::answers;

// The feed's and the friends answer's readers without any window: the cuts of a feed item, which channel
// children are videos and what they read as, and the friend lines.
class TestFeedAnswers : public QObject
{
    Q_OBJECT

private slots:
    void thumbnailCut_data();
    void thumbnailCut();
    void idCut_data();
    void idCut();
    void feedItems_data();
    void feedItems();
    void feedItemLeavesOtherFieldsAlone();
    void friendLines_data();
    void friendLines();
    void friendLineUser_data();
    void friendLineUser();
    void readsAfterCloseFail();

private:
    // Each load goes through m_answers, so all readers share one document; a later load replaces
    // what earlier readers read from.
    platform::xml::XmlNode load(const QByteArray &bytes) { return m_answers.load(bytes); }

    AnswerDocument m_answers;
};

void TestFeedAnswers::thumbnailCut_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("thumbnail");

    // The cases pin the rule: the address starts just after the first src=" and ends at the first
    // quote followed by a blank anywhere in the text; when that end lies before the start, the cut
    // is empty.
    QTest::newRow("src followed by attributes") << R"(<img src="http://h/a.jpg" width="120">)" << "http://h/a.jpg";
    QTest::newRow("the service's form")
        << R"(<img src="http://h/thumb/x.jpg" align="right" border="0" width="120" height="90"> text)"
        << "http://h/thumb/x.jpg";
    // The first quote-blank pair here is alt's closing quote at index 10, which lies before the
    // address starts at index 17, so the cut is empty.
    QTest::newRow("quote and blank before src") << R"(<img alt="" src="http://h/a.jpg" >)" << "";
    // The only quote before '>' has no blank after it, so no end is found and the result is empty.
    QTest::newRow("no quote followed by a blank") << R"(<img src="http://h/a.jpg">)" << "";
    // With no src=" the start becomes index 4, the failed find plus five; the end is the
    // quote-blank at index 8, giving "efgh".
    QTest::newRow("no src: from the fifth character") << R"(abcdefgh" x)" << "efgh";
    QTest::newRow("empty") << "" << "";
    // The first image wins because both the first src=" and the first quote-blank pair belong to
    // it.
    QTest::newRow("the first image counts") << R"(<img src="a" x><img src="b" y>)" << "a";
    QTest::newRow("src at the very start") << R"(src="u" )" << "u";
    // The end is src's own opening quote at index 9, which lies before the start at index 10, so
    // nothing is cut.
    QTest::newRow("src's own quote followed by a blank") << R"(<img src=" x">)" << "";
    // The match is case-sensitive, so the cut starts at index 4 and runs to the quote-blank,
    // keeping " SRC=\"" in the result.
    QTest::newRow("src in capitals is no src") << R"(<IMG SRC="http://h/a.jpg" >)" << R"( SRC="http://h/a.jpg)";
    // The cut takes any scheme; the fill fetches web addresses only.
    QTest::newRow("a local file") << R"(<img src="file:///etc/passwd" >)" << "file:///etc/passwd";
    // Positions count QString characters, so a non-ASCII letter moves the cut by one position.
    QTest::newRow("letters beyond ASCII count as one")
        << QStringLiteral("<img src=\"http://h/\u00e7i\u00e7ek.jpg\" >") << QStringLiteral("http://h/\u00e7i\u00e7ek.jpg");
}

void TestFeedAnswers::thumbnailCut()
{
    QFETCH(QString, description);
    QFETCH(QString, thumbnail);
    QCOMPARE(feedThumbnailUrl(description), thumbnail);
}

void TestFeedAnswers::idCut_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("id");

    // The cut takes at most 11 characters after the first "v=", so "&feature=rss" is dropped.
    QTest::newRow("watch page") << "http://h/watch?v=abcdefghijk&feature=rss" << "abcdefghijk";
    QTest::newRow("id at the end") << "http://h/?v=AAAAAAAAAAA" << "AAAAAAAAAAA";
    // Fewer than 11 characters after "v=" are taken as they are.
    QTest::newRow("short remainder") << "http://h/watch?v=abc" << "abc";
    QTest::newRow("ends in v=") << "http://h/watch?v=" << "";
    // Without "v=" the start is index 1, the failed find plus two, and up to 11 characters follow.
    QTest::newRow("no v=: from the second character") << "http://h/x" << "ttp://h/x";
    QTest::newRow("no v=, long") << "http://host.example/watch" << "ttp://host.";
    QTest::newRow("empty") << "" << "";
    // "v=" is matched inside "dev=", so the 11 characters after it are "1/?v=abcdef".
    QTest::newRow("the first v= anywhere") << "http://x/dev=1/?v=abcdefghijk" << "1/?v=abcdef";
    QTest::newRow("letters beyond ASCII count as one")
        << QStringLiteral("http://h/?v=\u00e7\u00e7\u00e7\u00e7\u00e7\u00e7\u00e7\u00e7\u00e7\u00e7\u00e7xyz")
        << QStringLiteral("\u00e7\u00e7\u00e7\u00e7\u00e7\u00e7\u00e7\u00e7\u00e7\u00e7\u00e7");
}

void TestFeedAnswers::idCut()
{
    QFETCH(QString, link);
    QFETCH(QString, id);
    QCOMPARE(feedVideoId(link), id);
}

void TestFeedAnswers::feedItems_data()
{
    QTest::addColumn<QByteArray>("channel");
    QTest::addColumn<QStringList>("read"); // per child: "-" when it is no item, else id|title|author|url|thumbnail

    // Read order follows every child of the channel. The title, link, description and image
    // children read "-". "No link" has an empty id and url, and its entity-escaped description
    // still yields the picture. The last item's &amp; is decoded in the url, and its alt-first
    // description cuts to empty.
    QTest::newRow("the three items of the service's shape")
        << QByteArray(R"(<title>Recently Added</title><link>http://H/</link><description>feed</description>
  <item><author>alice</author><title>First</title><link>http://H/?v=AAAAAAAAAAA</link>
    <description><![CDATA[<img src="http://H/thumb/a.jpg" align="right" border="0"> text]]></description></item>
  <image><url>http://H/logo.gif</url></image>
  <item><title>No link</title>
    <description>&lt;img src=&quot;http://H/thumb/b.jpg&quot; width=&quot;120&quot;&gt;</description></item>
  <item><title>Last</title><link>http://H/watch?v=CCCCCCCCCCC&amp;feature=rss</link>
    <description><![CDATA[<img alt="" src="http://H/thumb/c.jpg" >]]></description></item>)")
        << QStringList{"-", "-", "-",
                       "AAAAAAAAAAA|First|alice|http://H/?v=AAAAAAAAAAA|http://H/thumb/a.jpg",
                       "-",
                       "|No link|||http://H/thumb/b.jpg",
                       "CCCCCCCCCCC|Last||http://H/watch?v=CCCCCCCCCCC&feature=rss|"};
    // Only a child named exactly "item" reads as one; an empty item fills all five fields with
    // empty text.
    QTest::newRow("names are exact") << QByteArray("<Item/><items/><item/>") << QStringList{"-", "-", "||||"};
    // Entities and CDATA come back decoded, but blanks are not trimmed, so the author stays " bob
    // ".
    QTest::newRow("text kept as sent")
        << QByteArray("<item><title>Rock &amp; Roll &lt;live&gt;</title><author> bob </author></item>"
                      "<item><title><![CDATA[<b>bold</b> & co]]></title></item>")
        << QStringList{"|Rock & Roll <live>| bob ||", "|<b>bold</b> & co|||"};
    // A comment takes an index of its own and reads "-", so indices run over all child nodes, not
    // only elements.
    QTest::newRow("a comment is a child too") << QByteArray("<!-- note --><item><link>?v=x</link></item>")
                                              << QStringList{"-", "x|||?v=x|"};
    QTest::newRow("no items") << QByteArray("<title>t</title>") << QStringList{"-"};
}

void TestFeedAnswers::feedItems()
{
    QFETCH(QByteArray, channel);
    QFETCH(QStringList, read);

    // The channel text is wrapped in an rss/channel envelope, so childCount counts the channel's
    // own children.
    const FeedAnswer answer(load("<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss version=\"2.0\"><channel>" + channel
                                 + "</channel></rss>"));
    QStringList got;
    // One Video is reused across the loop. The empty author of later items therefore shows that
    // readItem writes all five fields, blanking the ones an item lacks.
    Video video;
    for (int i = 0; i < answer.childCount(); ++i) {
        got.append(answer.readItem(i, video) ? QStringList{video.id, video.title, video.author, video.url,
                                                           video.thumbnail_url}
                                                   .join(u'|')
                                             : QStringLiteral("-"));
    }
    QCOMPARE(got, read);
}

// One record serves the whole feed: an item writes what a feed tells of a video, and nothing else.
void TestFeedAnswers::feedItemLeavesOtherFieldsAlone()
{
    const FeedAnswer answer(load("<rss><channel><item><title>T</title><link>?v=x</link></item></channel></rss>"));
    Video video;
    // Fields a feed does not carry are preset, so any write to them would show in the comparison
    // below.
    video.view_count = "4";
    video.tags = "t";
    video.No = "7";
    QVERIFY(answer.readItem(0, video));
    QCOMPARE((QStringList{video.id, video.title, video.view_count, video.tags, video.No}),
             (QStringList{"x", "T", "4", "t", "7"}));
}

void TestFeedAnswers::friendLines_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("friendList");
    QTest::addColumn<QStringList>("lines");

    // A line is "user Upload:N Favorite:N FriendsN", with no colon after Friends; a missing
    // element leaves its place empty, and a child's own name is never checked.
    QTest::newRow("every child is a friend, whatever its name")
        << QByteArray(R"(<ut_response status="ok"><friend_list>
  <friend><user>alice</user><video_upload_count>12</video_upload_count><favorite_count>3</favorite_count><friend_count>5</friend_count></friend>
  <friend><user>bob</user><video_upload_count>0</video_upload_count><favorite_count>1</favorite_count></friend>
  <buddy><video_upload_count>1</video_upload_count><favorite_count>2</favorite_count><friend_count>3</friend_count></buddy>
</friend_list></ut_response>)")
        << true
        << QStringList{"alice Upload:12 Favorite:3 Friends5", "bob Upload:0 Favorite:1 Friends",
                       " Upload:1 Favorite:2 Friends3"};
    QTest::newRow("empty list") << QByteArray("<ut_response status=\"ok\"><friend_list/></ut_response>") << true
                                << QStringList{};
    // Entities are decoded, and the blanks around " 7 " are kept in the line.
    QTest::newRow("text kept as sent")
        << QByteArray("<r><friend_list><f><user>a&amp;b</user><friend_count> 7 </friend_count></f></friend_list></r>")
        << true << QStringList{"a&b Upload: Favorite: Friends 7 "};
    // The answer has no friend_list child, so isFriendList is false and no line is read.
    QTest::newRow("the service's error answer")
        << QByteArray("<ut_response status=\"fail\"><error><code>104</code><description>Unknown user</description>"
                      "</error></ut_response>")
        << false << QStringList{};
    // The element name is compared exactly, so Friend_list is not a friend list.
    QTest::newRow("the name is exact") << QByteArray("<r><Friend_list><f/></Friend_list></r>") << false
                                       << QStringList{};
}

void TestFeedAnswers::friendLines()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, friendList);
    QFETCH(QStringList, lines);

    const FriendListAnswer read(load(answer));
    QCOMPARE(read.isFriendList(), friendList);
    QStringList got;
    // friendLine is read only when isFriendList holds, mirroring how a caller must guard it.
    if (read.isFriendList()) {
        for (int i = 0; i < read.childCount(); ++i)
            got.append(read.friendLine(i));
    }
    QCOMPARE(got, lines);
}

void TestFeedAnswers::friendLineUser_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("user");

    // The user is the text before the first space: "alice Upload:…" gives "alice".
    QTest::newRow("a friend line") << "alice Upload:12 Favorite:3 Friends5" << "alice";
    QTest::newRow("the first blank") << "a b c" << "a";
    // A line with no space gives an empty user rather than the whole line.
    QTest::newRow("no blank") << "alice" << "";
    // A space at index 0 gives an empty user.
    QTest::newRow("a leading blank") << " alice" << "";
    // Only a space separates; a tab does not, so the result is empty.
    QTest::newRow("a tab is no blank") << "alice\tbob" << "";
    QTest::newRow("a friend without a user") << " Upload:1 Favorite:2 Friends3" << "";
    QTest::newRow("empty") << "" << "";
}

void TestFeedAnswers::friendLineUser()
{
    QFETCH(QString, line);
    QFETCH(QString, user);
    QCOMPARE(answers::friendLineUser(line), user);
}

void TestFeedAnswers::readsAfterCloseFail()
{
    const FeedAnswer feed(load("<rss><channel><item><link>?v=x</link></item></channel></rss>"));
    // Deactivating the document under the reader makes its next read throw Failure, and video must
    // stay untouched.
    m_answers.document().setActive(false);
    Video video;
    QVERIFY_THROWS_EXCEPTION(platform::core::Failure, feed.readItem(0, video));
    QVERIFY(video.id.isEmpty());

    const FriendListAnswer friends(load("<r><friend_list><f><user>a</user></f></friend_list></r>"));
    // Loading again replaces the document that friends was built on, so its read throws as well.
    load("<r><friend_list/></r>"); // the document reloaded by another request
    QVERIFY_THROWS_EXCEPTION(platform::core::Failure, friends.friendLine(0));
}

// The answer readers need an event loop but no widgets, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(TestFeedAnswers)
#include "tst_client_service_feed_answers.moc"
