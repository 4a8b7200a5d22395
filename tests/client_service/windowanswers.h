#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// Answers of the comments and profile requests for tests, as the service sends them.
namespace windowanswers {

// A video's details: recorded 2006-05-01 in Kadikoy, TR; its comments the newest first, one named "Comment" among
// them (not a comment), and the last child the oldest comment.
inline QByteArray commentsFixture()
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<ut_response status="ok"><video_details><author>owner</author>
  <recording_date>2006-05-01</recording_date><recording_location>Kadikoy</recording_location><recording_country>TR</recording_country>
  <comment_list>
    <comment><author>late</author><text>second</text><time>1150000000</time></comment>
    <Comment><author>skip</author><text>x</text><time>1</time></Comment>
    <comment><author>early</author><text>first</text><time>0</time></comment>
  </comment_list></video_details></ut_response>
)";
}

// A details answer around the given inner text of its main element.
inline QByteArray details(const QByteArray &inner)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ut_response status=\"ok\"><video_details>" + inner
        + "</video_details></ut_response>";
}

// A comment element of the given pieces.
inline QByteArray comment(const QByteArray &author, const QByteArray &text, const QByteArray &time)
{
    return "<comment><author>" + author + "</author><text>" + text + "</text><time>" + time + "</time></comment>";
}

// The twenty profile elements in the service's order, each holding its own name (or, when given, the text
// every), so that a box shows which element it was given. An override replaces an element's inner text (markup
// included); a null one leaves the element out.
inline QByteArray profileAnswer(const QHash<QByteArray, QByteArray> &overrides = {}, const QByteArray &every = {})
{
    static const char *const names[] = {"first_name", "last_name", "about_me", "age", "video_upload_count",
                                        "video_watch_count", "homepage", "hometown", "gender", "occupations",
                                        "companies", "city", "country", "books", "hobbies", "movies",
                                        "relationship", "friend_count", "favorite_video_count", "currently_on"};
    QByteArray elements;
    for (const char *name : names) {
        const QByteArray element(name);
        const auto overridden = overrides.constFind(element);
        if (overridden != overrides.constEnd() && overridden->isNull())
            continue;
        const QByteArray inner = overridden != overrides.constEnd() ? *overridden : every.isNull() ? element : every;
        elements += "<" + element + ">" + inner + "</" + element + ">";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ut_response status=\"ok\"><user_profile>" + elements
        + "</user_profile></ut_response>";
}

inline QByteArray errorAnswer()
{
    return R"(<ut_response status="fail"><error><code>101</code><description>Unknown user</description></error></ut_response>)";
}

} // namespace windowanswers
