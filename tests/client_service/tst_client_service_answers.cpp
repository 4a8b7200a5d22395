/*
 * Tests VideoListAnswer on list answers loaded from bytes, with no window involved. It covers how
 * the total element is parsed, which children of the list read as videos, that each read rewrites
 * every field of the record, and that reads fail once the document is closed. Each test wraps the
 * list's inner text in the same response envelope.
 */
#include "answerdocument.h"

#include "client/service/answers/videolistanswer.h"
#include "platform/core/failure.h"

#include <QTest>

using namespace client;
using namespace client::service;
using namespace client::service::answers;

using service::answers::VideoListAnswer;

namespace {

// A list answer around the given inner text of its list element.
QByteArray answer(const QByteArray &list)
{
    // Every answer shares this prolog and envelope, so a row supplies only what goes inside
    // video_list.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ut_response status=\"ok\"><video_list>" + list
        + "</video_list></ut_response>";
}

} // namespace

// The list answer read without any window: the total, which children are videos, and what a video reads as.
class TestAnswers : public QObject
{
    Q_OBJECT

private slots:
    void total_data();
    void total();
    void videos_data();
    void videos();
    void videoFieldsAreWrittenAnew();
    void readAfterCloseFails();

private:
    // The document belongs to m_answers, a member of the test object, so the returned answer can
    // still read it; readAfterCloseFails closes it through the same member.
    VideoListAnswer load(const QByteArray &bytes) { return VideoListAnswer(m_answers.load(bytes)); }

    AnswerDocument m_answers;
};

// total gives no value for a missing, empty, blank or negative total, written as -1 here. A
// Failure is thrown instead for text that is not a 32-bit integer and for a total with markup
// inside; "12a" and 2147483648, one past the largest int, are examples. On those rows the total
// column is unused.
void TestAnswers::total_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<int>("total"); // -1: no video found
    QTest::addColumn<QString>("error");

    QTest::newRow("a number") << QByteArray("<total>1234</total>") << 1234 << "";
    QTest::newRow("zero") << QByteArray("<total>0</total>") << 0 << "";
    QTest::newRow("missing") << QByteArray("<video><id>a</id></video>") << -1 << "";
    QTest::newRow("empty") << QByteArray("<total></total>") << -1 << "";
    QTest::newRow("minus one") << QByteArray("<total>-1</total>") << -1 << "";
    QTest::newRow("negative") << QByteArray("<total>-250</total>") << -1 << "";
    // The total is found by name, so its place among the children does not matter.
    QTest::newRow("after the videos") << QByteArray("<video/><total>7</total>") << 7 << "";
    QTest::newRow("in CDATA") << QByteArray("<total><![CDATA[12]]></total>") << 12 << "";
    QTest::newRow("blank") << QByteArray("<total> </total>") << -1 << "";
    QTest::newRow("not a number") << QByteArray("<total>12a</total>") << 0 << "'12a' is not a valid integer value";
    QTest::newRow("beyond 32 bits") << QByteArray("<total>2147483648</total>") << 0
                                    << "'2147483648' is not a valid integer value";
    QTest::newRow("markup inside") << QByteArray("<total>1<b/>2</total>") << 0
                                   << "Element does not contain a single text node";
}

void TestAnswers::total()
{
    QFETCH(QByteArray, list);
    QFETCH(int, total);
    QFETCH(QString, error);

    const VideoListAnswer read = load(answer(list));
    // If a row expects an error and total returns, QVERIFY2 fails. If total throws on a row that
    // expects none, its message is compared with the empty text and fails.
    try {
        const std::optional<int> got = read.total();
        QVERIFY2(error.isEmpty(), "a failure was expected");
        QCOMPARE(got.value_or(-1), total);
    } catch (const platform::core::Failure &failure) {
        QCOMPARE(failure.message(), error);
    }
}

// childCount includes every child, the total too. readVideo returns false for any child whose name
// is not exactly "video". A video lacking an element reads that field as empty, whatever the order
// of its elements.
void TestAnswers::videos_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QStringList>("read"); // per child: "-" when it is no video, else id|title|tags

    QTest::newRow("videos among other children")
        << QByteArray("<total>2</total><video><id>a</id><title>A</title></video><note/>"
                      "<video><tags>x y</tags><id>b</id></video>")
        << QStringList{"-", "a|A|", "-", "b||x y"};
    QTest::newRow("names are exact") << QByteArray("<Video><id>a</id></Video><videos/><video/>")
                                     << QStringList{"-", "-", "||"};
    // Blanks are not trimmed, CDATA is taken as text and entities are decoded.
    QTest::newRow("text kept as sent")
        << QByteArray("<video><id> a </id><title><![CDATA[<b>T</b> & co]]></title><tags>&lt;x&gt;</tags></video>")
        << QStringList{" a |<b>T</b> & co|<x>"};
}

void TestAnswers::videos()
{
    QFETCH(QByteArray, list);
    QFETCH(QStringList, read);

    const VideoListAnswer answerRead = load(answer(list));
    QStringList got;
    for (int i = 0; i < answerRead.childCount(); ++i) {
        Video video;
        got.append(answerRead.readVideo(i, video) ? video.id + u'|' + video.title + u'|' + video.tags
                                                   : QStringLiteral("-"));
    }
    QCOMPARE(got, read);
}

// One record serves a whole request: a video without an element must not keep the one before it.
void TestAnswers::videoFieldsAreWrittenAnew()
{
    const VideoListAnswer read = load(answer(
        "<video><id>a</id><title>A</title><author>au</author><length_seconds>1</length_seconds>"
        "<rating_avg>2</rating_avg><rating_count>3</rating_count><description>d</description>"
        "<view_count>4</view_count><upload_time>5</upload_time><comment_count>6</comment_count><tags>t</tags>"
        "<url>u</url><thumbnail_url>th</thumbnail_url><embed_status>ok</embed_status></video><video/>"));
    // No is set first to show that readVideo leaves it alone while rewriting every other field.
    Video video;
    video.No = QStringLiteral("17");
    QVERIFY(read.readVideo(0, video));
    const QStringList first{video.id,          video.title,        video.author,        video.length_seconds,
                            video.rating_avg,  video.rating_count, video.description,   video.view_count,
                            video.upload_time, video.comment_count, video.tags,         video.url,
                            video.thumbnail_url, video.embed_status};
    QCOMPARE(first, (QStringList{"a", "A", "au", "1", "2", "3", "d", "4", "5", "6", "t", "u", "th", "ok"}));
    // The second child is an empty video, so every field must come back empty instead of keeping
    // the first video's values.
    QVERIFY(read.readVideo(1, video));
    const QStringList second{video.id,          video.title,        video.author,        video.length_seconds,
                             video.rating_avg,  video.rating_count, video.description,   video.view_count,
                             video.upload_time, video.comment_count, video.tags,         video.url,
                             video.thumbnail_url, video.embed_status};
    QCOMPARE(second, QStringList(14, QString()));
    QCOMPARE(video.No, QStringLiteral("17")); // the running number is the fill's, not the answer's
}

void TestAnswers::readAfterCloseFails()
{
    const VideoListAnswer read = load(answer("<total>3</total><video><id>a</id></video>"));
    // Only the document is closed; the answer object is kept, so both reads must notice the closed
    // document and throw.
    m_answers.document().setActive(false);
    Video video;
    QVERIFY_THROWS_EXCEPTION(platform::core::Failure, read.readVideo(1, video));
    QVERIFY_THROWS_EXCEPTION(platform::core::Failure, read.total());
}

QTEST_GUILESS_MAIN(TestAnswers)
#include "tst_client_service_answers.moc"
