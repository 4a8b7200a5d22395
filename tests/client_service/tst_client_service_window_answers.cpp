/*
 * Tests how the comments and profile answers read parsed XML, without any window. Each test builds
 * a byte answer with the windowanswers helpers and loads it through one AnswerDocument. It then
 * reads it through CommentsAnswer or ProfileAnswer and compares the values, or the failure message
 * that failureOf catches. main sets a time zone far from UTC before the tests run, so a comment's
 * time in seconds can be told apart from a local conversion of it.
 */
#include "answerdocument.h"
#include "windowanswers.h"

#include "client/service/answers/commentsanswer.h"
#include "client/service/answers/profileanswer.h"
#include "platform/xml/xmldocument.h"
#include "tests/support/failuretext.h"
#include "tests/support/testfiles.h"

#include <QTest>

using client::service::answers::Comment;
using client::service::answers::CommentsAnswer;
using client::service::answers::Profile;
using client::service::answers::ProfileAnswer;
using testsupport::failureOf;
using namespace windowanswers;

namespace {

// What a test expects of one child of a comment list: "-" for a child that is not a comment, else
// "author|text|yyyy-MM-dd HH:mm:ss" or the failure's message.
QString described(const CommentsAnswer &answer, int index)
{
    // Runs the read inside failureOf. If the read throws, the caught message is returned instead
    // of the formatted comment, so a row can expect either one.
    QString result;
    const QString failure = failureOf([&] {
        const std::optional<Comment> comment = answer.comment(index);
        // The time part uses ISO format, which yields HH:mm:ss. Together with the date this gives
        // strings such as "2005-12-31 00:00:00".
        result = !comment ? QStringLiteral("-")
                          : comment->author + u'|' + comment->text + u'|'
                + comment->added.date().toString(Qt::ISODate) + u' ' + comment->added.time().toString(Qt::ISODate);
    });
    return failure.isEmpty() ? result : failure;
}

} // namespace

// The answers of the comments and the profile requests read without any window: the recording details, which
// children are comments and what they read as, a comment's date in any time zone, and a profile read whole.
class TestWindowAnswers : public QObject
{
    Q_OBJECT

private slots:
    void runsInAShiftedZone();
    void commentsFixture();
    void commentChildren_data();
    void commentChildren();
    void commentTimes_data();
    void commentTimes();
    void noCommentList_data();
    void noCommentList();
    void profileMapping();
    void profileKinds_data();
    void profileKinds();
    void profileMissingElements();
    void profileFailsWhole_data();
    void profileFailsWhole();

private:
    platform::xml::XmlNode load(const QByteArray &bytes) { return m_answers.load(bytes); }

    AnswerDocument m_answers;
};

// The check passes only if the local zone puts the epoch at a time other than midnight. Run under
// UTC, it fails and reports the TZ in use.
void TestWindowAnswers::runsInAShiftedZone()
{
    // Without a shift the time tests could not tell a converted date from one taken as it is.
    QVERIFY2(QDateTime::fromSecsSinceEpoch(0).time() != QTime(0, 0),
             qPrintable(QStringLiteral("TZ=%1").arg(qEnvironmentVariable("TZ"))));
}

void TestWindowAnswers::commentsFixture()
{
    const CommentsAnswer answer(load(windowanswers::commentsFixture()));

    QCOMPARE(answer.recordingLocation(), QStringLiteral("Kadikoy"));
    QCOMPARE(answer.recordingCountry(), QStringLiteral("TR"));
    QCOMPARE(answer.recordingDate(), QStringLiteral("2006-05-01"));
    // The count covers every child of the list, including the non-comment at index 1. A caller
    // must therefore check each index for a comment.
    QCOMPARE(answer.commentCount(), 3);
    // The expected times are the UTC clock for the seconds in the answer (1150000000 reads as
    // 04:26:40), not the shifted local clock.
    QCOMPARE(described(answer, 0), QStringLiteral("late|second|2006-06-11 04:26:40"));
    QCOMPARE(described(answer, 1), QStringLiteral("-"));
    QCOMPARE(described(answer, 2), QStringLiteral("early|first|1970-01-01 00:00:00"));
}

void TestWindowAnswers::commentChildren_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QStringList>("read");

    const QByteArray last = comment("last", "t", "5");
    const QString lastRead = QStringLiteral("last|t|1970-01-01 00:00:05");
    // Only an element named exactly "comment" is a comment. Another case, capitals, a longer name,
    // an XML comment or a text node each still count as a child but read as "-".
    QTest::newRow("another case") << QByteArray("<Comment><author>a</author><time>1</time></Comment>") + last
                                  << QStringList{"-", lastRead};
    QTest::newRow("capitals") << QByteArray("<COMMENT/>") + last << QStringList{"-", lastRead};
    QTest::newRow("a longer name") << QByteArray("<comments/>") + last << QStringList{"-", lastRead};
    QTest::newRow("an XML comment") << QByteArray("<!-- comment -->") + last << QStringList{"-", lastRead};
    QTest::newRow("text between") << QByteArray("comment") + last << QStringList{"-", lastRead};
    // A missing author or text element reads as an empty string, not as a failure.
    QTest::newRow("no author") << QByteArray("<comment><text>t</text><time>0</time></comment>")
                               << QStringList{"|t|1970-01-01 00:00:00"};
    QTest::newRow("no text") << QByteArray("<comment><author>a</author><time>0</time></comment>")
                             << QStringList{"a||1970-01-01 00:00:00"};
    QTest::newRow("empty elements") << comment("", "", "0") << QStringList{"||1970-01-01 00:00:00"};
    // Entities are decoded and CDATA is taken as text, so markup-like characters come through
    // unchanged.
    QTest::newRow("markup kept as text") << comment("&lt;b&gt;a&lt;/b&gt;", "<![CDATA[<i>x</i> & y]]>", "0")
                                         << QStringList{"<b>a</b>|<i>x</i> & y|1970-01-01 00:00:00"};
    QTest::newRow("blanks kept") << comment(" a ", " t ", "0") << QStringList{" a | t |1970-01-01 00:00:00"};
    // An element inside author or text makes the read of that comment fail with the parser's
    // message.
    QTest::newRow("markup in the author") << comment("a<b/>", "t", "0")
                                          << QStringList{"Element does not contain a single text node"};
    QTest::newRow("markup in the text") << comment("a", "<time>x</time>", "0")
                                                      << QStringList{"Element does not contain a single text node"};
}

void TestWindowAnswers::commentChildren()
{
    QFETCH(QByteArray, list);
    QFETCH(QStringList, read);

    const CommentsAnswer answer(load(details("<comment_list>" + list + "</comment_list>")));

    QCOMPARE(answer.commentCount(), read.size());
    for (int i = 0; i < read.size(); ++i)
        QCOMPARE(described(answer, i), read[i]);
}

void TestWindowAnswers::commentTimes_data()
{
    QTest::addColumn<QByteArray>("time");   // null: no time element
    QTest::addColumn<QString>("read");      // the wall clock, or the failure's message

    QTest::newRow("zero") << QByteArray("0") << "1970-01-01 00:00:00";
    QTest::newRow("a summer date") << QByteArray("1150000000") << "2006-06-11 04:26:40";
    QTest::newRow("a winter date") << QByteArray("1135987200") << "2005-12-31 00:00:00";
    QTest::newRow("a day before") << QByteArray("-86400") << "1969-12-31 00:00:00";
    // The accepted range is that of a signed 32-bit integer: 2147483647 reads, and 2147483648 one
    // row below is rejected.
    QTest::newRow("largest") << QByteArray("2147483647") << "2038-01-19 03:14:07";
    QTest::newRow("smallest") << QByteArray("-2147483648") << "1901-12-13 20:45:52";
    QTest::newRow("a plus sign") << QByteArray("+60") << "1970-01-01 00:01:00";
    QTest::newRow("empty") << QByteArray("") << "'' is not a valid integer value";
    // A missing time element reads like an empty one and fails with the same message.
    QTest::newRow("missing") << QByteArray() << "'' is not a valid integer value";
    QTest::newRow("not a number") << QByteArray("abc") << "'abc' is not a valid integer value";
    QTest::newRow("a blank before") << QByteArray(" 1") << "' 1' is not a valid integer value";
    QTest::newRow("a fraction") << QByteArray("1.5") << "'1.5' is not a valid integer value";
    QTest::newRow("above the range") << QByteArray("2147483648") << "'2147483648' is not a valid integer value";
    QTest::newRow("below the range") << QByteArray("-2147483649") << "'-2147483649' is not a valid integer value";
    QTest::newRow("hexadecimal") << QByteArray("0x10") << "'0x10' is not a valid integer value";
}

void TestWindowAnswers::commentTimes()
{
    QFETCH(QByteArray, time);
    QFETCH(QString, read);

    // A null array in the row means the time element is left out, unlike an empty one, which gives
    // "<time></time>".
    const QByteArray timeElement = time.isNull() ? QByteArray() : "<time>" + time + "</time>";
    const CommentsAnswer answer(
        load(details("<comment_list><comment><author>a</author><text>t</text>" + timeElement + "</comment></comment_list>")));

    // Failure messages start with a quote, so they are compared as they are; any other expected
    // time gets the author and text prefix "a|t|".
    const QString expected = read.startsWith(u'\'') ? read : QStringLiteral("a|t|") + read;
    QCOMPARE(described(answer, 0), expected);
}

void TestWindowAnswers::noCommentList_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("location");

    // The recording details are read on their own, so a location is found even without a comment
    // list. Absent details read as empty strings.
    QTest::newRow("no comment list") << details("<recording_location>here</recording_location>") << "here";
    QTest::newRow("an empty list") << details("<comment_list/>") << "";
    QTest::newRow("none of the elements") << details("<title>t</title>") << "";
    QTest::newRow("the service's error") << errorAnswer() << "";
}

void TestWindowAnswers::noCommentList()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, location);

    const CommentsAnswer read(load(answer));

    QCOMPARE(read.recordingLocation(), location);
    QCOMPARE(read.recordingCountry(), QString());
    QCOMPARE(read.recordingDate(), QString());
    QCOMPARE(read.commentCount(), 0);
}

void TestWindowAnswers::profileMapping()
{
    // The profile fixture puts each element's own name in it as its text, so each field must equal
    // the name of the element it is read from.
    const ProfileAnswer answer(load(profileAnswer()));
    QVERIFY(answer.isProfile());

    const Profile profile = answer.read();

    const std::pair<QString, QString> fields[] = {
        {profile.first_name, "first_name"},
        {profile.last_name, "last_name"},
        {profile.age, "age"},
        {profile.gender, "gender"},
        {profile.country, "country"},
        {profile.hometown, "hometown"},
        {profile.homepage, "homepage"},
        {profile.books, "books"},
        {profile.movies, "movies"},
        {profile.hobbies, "hobbies"},
        {profile.occupations, "occupations"},
        {profile.relationship, "relationship"},
        {profile.friend_count, "friend_count"},
        {profile.favorite_video_count, "favorite_video_count"},
        {profile.video_upload_count, "video_upload_count"},
        {profile.video_watch_count, "video_watch_count"},
        {profile.currently_on, "currently_on"},
        {profile.about_me, "about_me"},
        {profile.companies, "companies"},
        {profile.city, "city"},
    };
    for (const auto &[value, element] : fields)
        QCOMPARE(value, element);
    // name() joins the first and last names with one blank; with both missing, it is just " ".
    QCOMPARE(profile.name(), QStringLiteral("first_name last_name"));
}

void TestWindowAnswers::profileKinds_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("isProfile");

    // isProfile holds only when the first child of ut_response is an element named exactly
    // user_profile. Another case, an earlier error element or an earlier text node all give false.
    QTest::newRow("a profile") << QByteArray("<ut_response><user_profile/></ut_response>") << true;
    QTest::newRow("another case") << QByteArray("<ut_response><User_Profile/></ut_response>") << false;
    QTest::newRow("the service's error") << errorAnswer() << false;
    QTest::newRow("a profile second") << QByteArray("<ut_response><error/><user_profile/></ut_response>") << false;
    QTest::newRow("a text first") << QByteArray("<ut_response>user_profile<user_profile/></ut_response>") << false;
}

void TestWindowAnswers::profileKinds()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, isProfile);

    QCOMPARE(ProfileAnswer(load(answer)).isProfile(), isProfile);
}

void TestWindowAnswers::profileMissingElements()
{
    const Profile profile = ProfileAnswer(load("<ut_response><user_profile><age>30</age></user_profile></ut_response>")).read();

    QCOMPARE(profile.name(), QStringLiteral(" "));
    QCOMPARE(profile.age, QStringLiteral("30"));
    QCOMPARE(profile.city, QString());
    QCOMPARE(profile.video_watch_count, QString());
}

void TestWindowAnswers::profileFailsWhole_data()
{
    QTest::addColumn<QByteArray>("element");

    // Markup in the first field, one in the middle, or the last field read must all make read()
    // fail. The profile is then never returned in part.
    QTest::newRow("the first") << QByteArray("first_name");
    QTest::newRow("one in the middle") << QByteArray("homepage");
    QTest::newRow("the last one read") << QByteArray("city");
}

void TestWindowAnswers::profileFailsWhole()
{
    QFETCH(QByteArray, element);

    const ProfileAnswer answer(load(profileAnswer({{element, "a<b>bold</b>"}})));

    QCOMPARE(failureOf([&] { answer.read(); }), QStringLiteral("Element does not contain a single text node"));
}

// TZ is set before the application is created and before any date is converted, so every test runs
// in the same shifted zone.
int main(int argc, char *argv[])
{
    // A zone far from UTC, with a part of an hour in its offset, unless the run names its own.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", QByteArrayLiteral("Asia/Kathmandu"));
    QCoreApplication application(argc, argv);
    TestWindowAnswers test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_client_service_window_answers.moc"
