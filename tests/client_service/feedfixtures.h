#pragma once

#include <QByteArray>
#include <QString>

// Answers of the feeds and the friends request for tests, on the hosts of MainWindowFixture.
namespace feedfixtures {

inline const QString FeedBase = QStringLiteral("http://feed.test/rss/global/");
inline const QString ThumbBase = QStringLiteral("http://svc.test/thumb/");

inline QString feedUrl(const QString &name)
{
    return FeedBase + name + QStringLiteral(".rss");
}

inline QString friendsUrl(const QString &user)
{
    return QStringLiteral("http://svc.test/api2_rest?method=youtube.users.list_friends&dev_id=ABCDEFGHIJ1&user=") + user;
}

// Three items among other children of the channel: A (id and picture), B (a picture but no link, so no id),
// then the other children, and C last (an id, and a description whose first quote before a blank comes before
// its src, so no picture).
inline QByteArray threeItemFeed()
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<rss version="2.0"><channel>
  <title>Recently Added</title><link>http://svc.test/</link><description>feed</description>
  <item><author>alice</author><title>First</title><link>http://svc.test/?v=AAAAAAAAAAA</link>
    <description><![CDATA[<img src="http://svc.test/thumb/a.jpg" align="right" border="0" width="120" height="90"> text]]></description></item>
  <item><title>No link</title>
    <description>&lt;img src=&quot;http://svc.test/thumb/b.jpg&quot; width=&quot;120&quot;&gt;</description></item>
  <image><url>http://svc.test/logo.gif</url></image>
  <item><title>Rock &amp; Roll &lt;live&gt;</title><link>http://svc.test/watch?v=CCCCCCCCCCC&amp;feature=rss</link>
    <description><![CDATA[<img alt="" src="http://svc.test/thumb/c.jpg" >]]></description></item>
</channel></rss>
)";
}

// A feed whose items all have an id and a picture: ids and pictures "<letter>" * 11 and "<letter>.jpg".
inline QByteArray plainFeed(const QString &letters)
{
    QByteArray items;
    for (const QChar letter : letters) {
        const QByteArray id = QByteArray(11, char(letter.toLatin1()));
        items += "<item><title>Video " + id + "</title><link>http://svc.test/watch?v=" + id
            + "</link><description><![CDATA[<img src=\"" + ThumbBase.toUtf8() + char(letter.toLatin1())
            + ".jpg\" width=\"120\">]]></description></item>";
    }
    return "<rss version=\"2.0\"><channel><title>t</title>" + items + "</channel></rss>";
}

inline QString thumbnailOf(QChar letter)
{
    return ThumbBase + letter + QStringLiteral(".jpg");
}

// Three friends: every child of the list is one, whatever its name; bob has no friend_count, the third no user.
inline QByteArray threeFriends()
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<ut_response status="ok"><friend_list>
  <friend><user>alice</user><video_upload_count>12</video_upload_count><favorite_count>3</favorite_count><friend_count>5</friend_count></friend>
  <friend><user>bob</user><video_upload_count>0</video_upload_count><favorite_count>1</favorite_count></friend>
  <buddy><video_upload_count>1</video_upload_count><favorite_count>2</favorite_count><friend_count>3</friend_count></buddy>
</friend_list></ut_response>
)";
}

inline QByteArray errorAnswer()
{
    return R"(<ut_response status="fail"><error><code>101</code><description>Unknown user</description></error></ut_response>)";
}

} // namespace feedfixtures
