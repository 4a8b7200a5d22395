// A user's profile answer read through the profile request the "Profile" commands run.
// Properties: whatever the answer, the request ends (shown, quietly, or in a failure with a message), clears
// StopFlag, and leaves no answer file and no other file behind and the document inactive; while the profile is
// shown the answer file is there and the document active. The profile is all or nothing: it is shown at most
// once, never by a request that fails. It refuses the answer only where a plain DOM reading of the same bytes
// refuses it too (malformed, nested too deep). Where that reading reads it, the profile is shown exactly when
// the main element is a "user_profile" whose twenty texts can all be read, each field holding its element's
// text; the request fails exactly where that reading says, with its message (a root without a child, markup in
// a text of a profile), and ends quietly otherwise.
#include "client/service/profilerequest.h"
#include "client/service/windowrequest.h"
#include "fuzz/support/fillroad.h"
#include "fuzz/support/fuzzcheck.h"
#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/referencedom.h"
#include "platform/xml/xmldocument.h"

#include <QFile>

using namespace client::service;
using fuzzing::referenceChild;
using fuzzing::referenceText;
using answers::Profile;

namespace {

const QString ProfileUrl = QStringLiteral("http://svc.test/api2_rest?method=youtube.users.get_profile&dev_id=D&user=u");

struct Field
{
    const char *element;
    QString Profile::*text;
};

const Field Fields[] = {
    {"first_name", &Profile::first_name},
    {"last_name", &Profile::last_name},
    {"age", &Profile::age},
    {"gender", &Profile::gender},
    {"country", &Profile::country},
    {"hometown", &Profile::hometown},
    {"homepage", &Profile::homepage},
    {"books", &Profile::books},
    {"movies", &Profile::movies},
    {"hobbies", &Profile::hobbies},
    {"occupations", &Profile::occupations},
    {"relationship", &Profile::relationship},
    {"friend_count", &Profile::friend_count},
    {"favorite_video_count", &Profile::favorite_video_count},
    {"video_upload_count", &Profile::video_upload_count},
    {"video_watch_count", &Profile::video_watch_count},
    {"currently_on", &Profile::currently_on},
    {"about_me", &Profile::about_me},
    {"companies", &Profile::companies},
    {"city", &Profile::city},
};

struct Expected
{
    std::optional<Profile> profile;
    std::optional<QString> failure;
};

// What the request must show for an answer the reference reads: nothing when it is no profile, and a failure
// where one of its texts holds markup.
Expected expectedReading(const fuzzing::ReferenceAnswer &answer)
{
    Expected expected;
    const QDomNode main = answer.main();
    if (main.isNull()) {
        expected.failure = fuzzing::referenceNoMainText();
        return expected;
    }
    if (main.nodeName() != u"user_profile")
        return expected;
    Profile profile;
    for (const Field &field : Fields) {
        const std::optional<QString> text = referenceText(referenceChild(main, QString::fromLatin1(field.element)));
        if (!text) {
            expected.failure = QString::fromUtf16(platform::xml::notSingleTextNodeText);
            return expected;
        }
        profile.*field.text = *text;
    }
    expected.profile = profile;
    return expected;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::ensureApplication();
    static fuzzing::FillRoad road;
    static const WindowRequestContext context{road.document, road.requests, road.stopFlag, road.appPath};
    static const QString answerFile = road.appPath + QStringLiteral("user.xml");
    road.reset();
    road.stopFlag = true;
    const QByteArray body = fuzzing::bytes(data, size);
    road.downloader.setBody(ProfileUrl, body);

    QList<Profile> shown;
    const std::optional<QString> failure = fuzzing::failureOf([&] {
        ProfileRequest(context).run(ProfileUrl, [&](const Profile &profile) {
            FUZZ_CHECK(QFile::exists(answerFile) && road.document.active(),
                       QStringLiteral("the answer let go while its profile is shown"));
            shown.append(profile);
        });
    });
    if (fuzzing::answerUnwritten(road))
        return -1;
    fuzzing::verifyRequestEnd(road);
    FUZZ_CHECK(!road.stopFlag);
    FUZZ_CHECK(road.downloader.urls() == QStringList{ProfileUrl}, road.downloader.urls().join(u", "));
    FUZZ_CHECK(shown.size() <= 1, QString::number(shown.size()));
    FUZZ_CHECK(!(failure && !shown.isEmpty()), QStringLiteral("a profile shown by a request that failed: ") + *failure);

    const fuzzing::ReferenceAnswer reference(body);
    if (fuzzing::checkRefusedAlike(reference, failure))
        return 0;
    const Expected expected = expectedReading(reference);
    fuzzing::checkSameFailure(failure, expected.failure);
    FUZZ_CHECK(shown.size() == (expected.profile ? 1 : 0),
               QStringLiteral("%1 shown where the answer holds %2").arg(shown.size()).arg(expected.profile ? 1 : 0));
    if (expected.profile) {
        for (const Field &field : Fields)
            FUZZ_CHECK(shown.first().*field.text == expected.profile.value().*field.text,
                       QString::fromLatin1(field.element) + QStringLiteral(": \"") + shown.first().*field.text
                           + QStringLiteral("\", expected \"") + expected.profile.value().*field.text + u'"');
    }
    return 0;
}
