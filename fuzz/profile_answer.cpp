// A user's profile answer read through the profile request the "Profile" commands run.
// Properties: whatever the answer, the request ends (shown, quietly, or in a failure with a message), clears
// StopFlag, and leaves no answer file and no other file behind and the document inactive; while the profile is
// shown the answer file is there and the document active. The profile is all or nothing: it is shown at most
// once, never by a request that fails, and where the answer parses it is shown exactly when the main element is
// a "user_profile" whose twenty texts can all be read, each field holding its element's text.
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

// The profile an answer that parses must show; none when it is no profile or one of its texts holds markup.
std::optional<Profile> expectedProfile(const fuzzing::ReferenceAnswer &answer)
{
    const QDomNode main = answer.main();
    if (main.nodeName() != u"user_profile")
        return std::nullopt;
    Profile profile;
    for (const Field &field : Fields) {
        const std::optional<QString> text = referenceText(referenceChild(main, QString::fromLatin1(field.element)));
        if (!text)
            return std::nullopt;
        profile.*field.text = *text;
    }
    return profile;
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
    fuzzing::verifyRequestEnd(road);
    FUZZ_CHECK(!road.stopFlag);
    FUZZ_CHECK(road.downloader.urls() == QStringList{ProfileUrl}, road.downloader.urls().join(u", "));
    FUZZ_CHECK(shown.size() <= 1, QString::number(shown.size()));
    FUZZ_CHECK(!(failure && !shown.isEmpty()), QStringLiteral("a profile shown by a request that failed: ") + *failure);

    const fuzzing::ReferenceAnswer reference(body);
    FUZZ_CHECK(shown.isEmpty() || reference.parsed, QStringLiteral("showed an answer that does not parse"));
    const bool refused = failure && (*failure == platform::xml::tooDeepText() || failure->startsWith(u"XML parse error"));
    if (!reference.parsed || refused)
        return 0;
    const std::optional<Profile> expected = expectedProfile(reference);
    FUZZ_CHECK(shown.size() == (expected ? 1 : 0),
               QStringLiteral("%1 shown where the answer holds %2").arg(shown.size()).arg(expected ? 1 : 0));
    if (expected) {
        for (const Field &field : Fields)
            FUZZ_CHECK(shown.first().*field.text == expected.value().*field.text, QString::fromLatin1(field.element));
    }
    return 0;
}
