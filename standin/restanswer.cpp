/*
 * Builds the XML answers of the REST interface. restAnswer checks the query in a fixed order: a
 * repeated key, the method, dev_id, the keys the method needs, then paging. The first check that
 * fails becomes an error answer with a numbered code. Otherwise the position of the method in the
 * methods table picks a writer: videoList for the lists, or details, profile or friendList. Each
 * writer fills an Answer, which wraps everything in a ut_response element whose status is ok or
 * fail; finish closes any element still open.
 */
#include "standin/restanswer.h"

#include "standin/catalogue.h"
#include "standin/querystring.h"
#include "standin/serviceurls.h"
#include "standin/xmltext.h"

#include <QXmlStreamWriter>

#include <algorithm>

namespace standin {

namespace {

// These numbers appear in the code element of an error answer.
enum ErrorCode {
    MissingKey = 100,
    BadValue = 101,
    RepeatedKey = 102,
    UnknownMethod = 103,
    UnknownUser = 104,
    UnknownVideo = 105,
    BadDeveloperId = 106,
};

// Page size for a paged method that has no per_page. A per_page value may not be larger than
// maxPerPage.
constexpr int defaultPerPage = 20;
constexpr int maxPerPage = 100;

// Writes one XML answer into its own byte array. Calls to start and end should pair up, though
// finish also closes any element still open.
class Answer
{
public:
    explicit Answer(bool ok) : m_xml(&m_bytes)
    {
        m_xml.setAutoFormatting(true);
        m_xml.writeStartDocument();
        m_xml.writeStartElement(QStringLiteral("ut_response"));
        m_xml.writeAttribute(QStringLiteral("status"), ok ? QStringLiteral("ok") : QStringLiteral("fail"));
    }

    QXmlStreamWriter &xml() { return m_xml; }
    void text(const char *name, const QString &value) { m_xml.writeTextElement(QLatin1String(name), value); }
    void number(const char *name, qint64 value) { text(name, QString::number(value)); }
    void start(const char *name) { m_xml.writeStartElement(QLatin1String(name)); }
    void end() { m_xml.writeEndElement(); }

    QByteArray finish()
    {
        m_xml.writeEndDocument();
        return m_bytes;
    }

private:
    // Declared before m_xml because members are built in declaration order, and m_xml is given the
    // address of m_bytes in the constructor.
    QByteArray m_bytes;
    QXmlStreamWriter m_xml;
};

// A fail answer holding one error element with a code and a description. restAnswer returns these
// in place of any other content.
QByteArray errorAnswer(int code, const QString &description)
{
    Answer answer(false);
    answer.start("error");
    answer.number("code", code);
    answer.text("description", xmlSafe(description));
    answer.end();
    return answer.finish();
}

QString quoted(const QString &value)
{
    // A value longer than 100 characters is cut: a 150-character value becomes its first 100
    // characters followed by "...", all inside double quotes.
    return u'"' + (value.size() > 100 ? value.left(100) + QStringLiteral("...") : value) + u'"';
}

// A whole number written with digits only, within [low, high].
std::optional<int> strictNumber(const QString &text, int low, int high)
{
    // At most 9 digits, so toInt cannot overflow an int, since 999999999 is the largest value
    // possible. Empty text, a sign or a blank is refused.
    if (text.isEmpty() || text.size() > 9)
        return std::nullopt;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    const int value = text.toInt();
    if (value < low || value > high)
        return std::nullopt;
    return value;
}

// The fields of a video, in list answers and in the details answer alike.
void writeVideoFields(Answer &answer, const Video &v, const QString &host)
{
    answer.text("author", v.author);
    answer.text("id", v.id);
    answer.text("title", v.title);
    answer.number("length_seconds", v.lengthSeconds);
    answer.text("rating_avg", v.ratingAvg);
    answer.number("rating_count", v.ratingCount);
    answer.text("description", v.description);
    answer.number("view_count", v.viewCount);
    answer.number("upload_time", v.uploadTime);
    answer.number("comment_count", v.commentCount);
    answer.text("tags", v.tags);
    // Both addresses are built on the host passed in, so they lead back to that host.
    answer.text("url", watchUrl(host, v.id));
    answer.text("thumbnail_url", thumbnailUrl(host, v.id));
    answer.text("embed_status", v.embeddable ? QStringLiteral("ok") : QStringLiteral("not_allowed"));
}

// Writes the videos in [first, first + count), stopping at the end of the list. A page past the
// end gives an empty video_list that still carries the total. The total counts the whole list, not
// just the page, unless totalOverride replaces its text or, with omit set, drops it; omit takes
// precedence over text.
QByteArray videoList(const Catalogue &catalogue, const QList<int> &videos, qsizetype first, qsizetype count,
                     const QString &host, const TotalOverride &totalOverride)
{
    Answer answer(true);
    answer.start("video_list");
    if (!totalOverride.omit)
        answer.text("total", totalOverride.text ? QString::fromUtf8(*totalOverride.text)
                                                : QString::number(videos.size()));
    // With 45 videos, first 40 and count 20, this writes the videos at positions 40 to 44.
    for (qsizetype i = first; i < qMin(videos.size(), first + count); ++i) {
        answer.start("video");
        writeVideoFields(answer, catalogue.video(videos.at(i)), host);
        answer.end();
    }
    answer.end();
    return answer.finish();
}

// Where a comment list carries a child that is no comment: between its first and second comment.
constexpr qsizetype hiddenCommentPosition = 1;

// A comment the service withheld, named with a capital and without a time; readers that take only children
// named exactly "comment" never read it.
void writeHiddenComment(Answer &answer)
{
    answer.start("Comment");
    answer.text("author", QStringLiteral("moderator"));
    answer.text("text", QStringLiteral("This comment was hidden."));
    answer.text("time", QString());
    answer.end();
}

// index must be a valid catalogue index. This writes the shared video fields, then the recording
// fields, then the comments with the hidden one placed before the second.
QByteArray details(const Catalogue &catalogue, int index, const QString &host)
{
    const Video &v = catalogue.video(index);
    Answer answer(true);
    answer.start("video_details");
    writeVideoFields(answer, v, host);
    answer.text("recording_date", v.recordingDate);
    answer.text("recording_location", v.recordingLocation);
    answer.text("recording_country", v.recordingCountry);
    answer.start("comment_list");
    const QList<Comment> comments = catalogue.comments(index);
    for (qsizetype k = 0; k < comments.size(); ++k) {
        // Added only when a second comment exists. Three comments give comment, Comment, comment,
        // comment; a single comment gives no hidden one.
        if (k == hiddenCommentPosition)
            writeHiddenComment(answer);
        const Comment &c = comments.at(k);
        answer.start("comment");
        answer.text("author", c.author);
        answer.text("text", c.text);
        answer.number("time", c.time);
        answer.end();
    }
    // The first end closes comment_list and the second closes video_details.
    answer.end();
    answer.end();
    return answer.finish();
}

// user must be a valid index into users(). The upload, friend and favourite counts are worked out
// from the catalogue's lists, while the watch count comes from the stored profile.
QByteArray profile(const Catalogue &catalogue, int user)
{
    const UserProfile &p = catalogue.users().at(user);
    Answer answer(true);
    answer.start("user_profile");
    answer.text("first_name", p.firstName);
    answer.text("last_name", p.lastName);
    answer.text("about_me", p.aboutMe);
    answer.text("age", p.age);
    answer.text("video_upload_count", QString::number(catalogue.byUser(user).size()));
    answer.text("video_watch_count", QString::number(p.videoWatchCount));
    answer.text("homepage", p.homepage);
    answer.text("hometown", p.hometown);
    answer.text("gender", p.gender);
    answer.text("occupations", p.occupations);
    answer.text("companies", p.companies);
    answer.text("city", p.city);
    answer.text("country", p.country);
    answer.text("books", p.books);
    answer.text("hobbies", p.hobbies);
    answer.text("movies", p.movies);
    answer.text("relationship", p.relationship);
    answer.text("friend_count", QString::number(catalogue.friends(user).size()));
    answer.text("favorite_video_count", QString::number(catalogue.favorites(user).size()));
    answer.text("currently_on", p.currentlyOn);
    answer.end();
    return answer.finish();
}

// One friend element for each entry in the user's friend list. Each carries the friend's name and
// counts worked out the same way as in the profile.
QByteArray friendList(const Catalogue &catalogue, int user)
{
    Answer answer(true);
    answer.start("friend_list");
    for (int f : catalogue.friends(user)) {
        answer.start("friend");
        answer.text("user", catalogue.users().at(f).name);
        answer.number("video_upload_count", catalogue.byUser(f).size());
        answer.number("favorite_count", catalogue.favorites(f).size());
        answer.number("friend_count", catalogue.friends(f).size());
        answer.end();
    }
    answer.end();
    return answer.finish();
}

// One REST method: its name, the keys it needs besides dev_id, and whether page and per_page are
// read.
struct Method
{
    const char *name;
    QList<const char *> keys; // required, after dev_id
    bool paged;
};

const QList<Method> &methods()
{
    // The switch in restAnswer picks a handler by position in this list. Reordering or inserting
    // entries changes which code answers each name.
    static const QList<Method> list = {
        {"youtube.videos.list_by_tag", {"tag"}, true},
        {"youtube.videos.list_by_category_and_tag", {"category_id", "tag"}, true},
        {"youtube.videos.list_by_related", {"tag"}, true},
        {"youtube.videos.list_by_user", {"user"}, true},
        {"youtube.videos.list_popular", {"time_range"}, false},
        {"youtube.videos.list_featured", {}, false},
        {"youtube.users.list_favorite_videos", {"user"}, false},
        {"youtube.videos.get_details", {"video_id"}, false},
        {"youtube.users.get_profile", {"user"}, false},
        {"youtube.users.list_friends", {"user"}, false},
    };
    return list;
}

bool isDeveloperId(const QString &id)
{
    // Exactly 11 characters, each a digit or an ASCII letter. Any other length is refused before
    // the characters are looked at.
    if (id.size() != 11)
        return false;
    for (QChar c : id) {
        if (!(c.isDigit() || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            return false;
    }
    return true;
}

} // namespace

QByteArray restAnswer(const Catalogue &catalogue, const QueryString &query, const QString &serviceHost,
                      const TotalOverride &totalOverride)
{
    // The checks run in a fixed order, and the first failure decides the error. A query that names
    // an unknown method and lacks dev_id gets UnknownMethod, not MissingKey. A repeated key is
    // refused before anything else, even a missing method.
    const QString repeated = query.repeatedKey();
    if (!repeated.isEmpty())
        return errorAnswer(RepeatedKey, QStringLiteral("Key sent more than once: %1").arg(repeated));
    if (!query.has(QStringLiteral("method")))
        return errorAnswer(MissingKey, QStringLiteral("Missing key: method"));
    const QString name = query.value(QStringLiteral("method"));
    // Method names must match exactly, including case.
    const auto method = std::find_if(methods().begin(), methods().end(),
                                     [&](const Method &m) { return name == QLatin1String(m.name); });
    if (method == methods().end())
        return errorAnswer(UnknownMethod, QStringLiteral("Unknown method: %1").arg(quoted(name)));
    if (!query.has(QStringLiteral("dev_id")))
        return errorAnswer(MissingKey, QStringLiteral("Missing key: dev_id"));
    if (!isDeveloperId(query.value(QStringLiteral("dev_id"))))
        return errorAnswer(BadDeveloperId, QStringLiteral("Bad developer id: it must be 11 letters and digits"));
    // This loop checks only that the required keys are present. Their values are checked by the
    // handlers in the switch below.
    for (const char *key : method->keys) {
        if (!query.has(QLatin1String(key)))
            return errorAnswer(MissingKey, QStringLiteral("Missing key: %1").arg(QLatin1String(key)));
    }
    const auto badValue = [&](const char *key) {
        return errorAnswer(BadValue, QStringLiteral("Bad value for key %1: %2")
                                         .arg(QLatin1String(key), quoted(query.value(QLatin1String(key)))));
    };

    // Methods without paging ignore page and per_page completely, even when their values are
    // malformed.
    int page = 1;
    int perPage = defaultPerPage;
    if (method->paged) {
        if (query.has(QStringLiteral("page"))) {
            // page is limited to 1 through 1000000, so (page - 1) * perPage stays below 10^8.
            const auto value = strictNumber(query.value(QStringLiteral("page")), 1, 1000000);
            if (!value)
                return badValue("page");
            page = *value;
        }
        if (query.has(QStringLiteral("per_page"))) {
            const auto value = strictNumber(query.value(QStringLiteral("per_page")), 1, maxPerPage);
            if (!value)
                return badValue("per_page");
            perPage = *value;
        }
    }
    // whole sends every video. paged sends one page of perPage videos: page 3 with per_page 20
    // starts at position 40.
    const auto whole = [&](const QList<int> &videos) {
        return videoList(catalogue, videos, 0, videos.size(), serviceHost, totalOverride);
    };
    const auto paged = [&](const QList<int> &videos) {
        return videoList(catalogue, videos, qsizetype(page - 1) * perPage, perPage, serviceHost, totalOverride);
    };
    // A negative index means no such user, which the handlers answer with UnknownUser.
    const auto user = [&]() { return catalogue.userIndex(query.value(QStringLiteral("user"))); };
    const auto unknownUser = [&]() {
        return errorAnswer(UnknownUser, QStringLiteral("Unknown user: %1").arg(quoted(query.value(QStringLiteral("user")))));
    };
    const QString tag = query.value(QStringLiteral("tag"));

    // The position of the matched entry in methods() picks the case. default covers the last
    // entry, list_friends.
    switch (method - methods().begin()) {
    case 0:
        return paged(catalogue.byTag(tag));
    case 1: {
        // The category must be written in plain digits, lie between 1 and 99, and also be one of
        // the catalogue's category ids.
        const auto category = strictNumber(query.value(QStringLiteral("category_id")), 1, 99);
        if (!category || !Catalogue::categoryIds().contains(*category))
            return badValue("category_id");
        return paged(catalogue.byTag(tag, *category));
    }
    case 2:
        return paged(catalogue.related(tag));
    case 3:
        return user() < 0 ? unknownUser() : paged(catalogue.byUser(user()));
    case 4: {
        static const QList<QString> ranges = {QStringLiteral("day"), QStringLiteral("week"), QStringLiteral("month"),
                                              QStringLiteral("all")};
        // The position in ranges is cast to TimeRange, so day is 0 and all is 3. Any other value,
        // including a different case, is a bad value.
        const qsizetype range = ranges.indexOf(query.value(QStringLiteral("time_range")));
        if (range < 0)
            return badValue("time_range");
        return whole(catalogue.popular(TimeRange(range)));
    }
    case 5:
        return whole(catalogue.featured());
    case 6:
        return user() < 0 ? unknownUser() : whole(catalogue.favorites(user()));
    case 7: {
        // A negative index means no video has that id.
        const int index = catalogue.indexOf(query.value(QStringLiteral("video_id")));
        if (index < 0)
            return errorAnswer(UnknownVideo, QStringLiteral("Unknown video: %1")
                                                 .arg(quoted(query.value(QStringLiteral("video_id")))));
        return details(catalogue, index, serviceHost);
    }
    case 8:
        return user() < 0 ? unknownUser() : profile(catalogue, user());
    default:
        return user() < 0 ? unknownUser() : friendList(catalogue, user());
    }
}

} // namespace standin
