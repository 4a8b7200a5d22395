// A user's friends answer read through the friends request the "Friends" command runs, and the user name a
// friend line is read back to.
// Properties: whatever the answer, the request ends (in lines or in a failure with a message), clears StopFlag,
// leaves no answer file and no other file behind and the document inactive, and leaves the result list, its list
// mode and the Search/Stop pair as they were. Every line starts with a user name and a blank and carries the
// labels " Upload:", " Favorite:" and " Friends" in this order; its name read back holds no blank and is empty
// only when the line starts with a blank. The request refuses the answer only where a plain DOM reading of the
// same bytes refuses it too (malformed, nested too deep), and then lists nothing. Where that reading reads it,
// the lines are one per child of a "friend_list" main element (none for another), in order, each made of its
// user and three counts, up to the first child whose texts hold markup; the request fails exactly where that
// reading says, with its message (a root without a child, markup in a text), and ends quietly otherwise.
#include "client/service/answers/friendlistanswer.h"
#include "client/service/friendsrequest.h"
#include "fuzz/support/fillroad.h"
#include "fuzz/support/fuzzcheck.h"
#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/referencedom.h"
#include "platform/xml/xmldocument.h"

using namespace client::service;
using fuzzing::referenceChild;
using fuzzing::referenceText;

namespace {

const QString FriendsUrl = QStringLiteral("http://svc.test/api2_rest?method=youtube.users.list_friends&dev_id=D&user=u");

struct Lines
{
    QStringList lines;
    std::optional<QString> failure;
};

// The lines the request must list for an answer the reference reads, and where it must fail.
Lines expectedLines(const fuzzing::ReferenceAnswer &answer)
{
    Lines expected;
    const QDomNode main = answer.main();
    if (main.isNull()) {
        expected.failure = fuzzing::referenceNoMainText();
        return expected;
    }
    if (main.nodeName() != u"friend_list")
        return expected;
    const QDomNodeList children = main.childNodes();
    for (int i = 0; i < children.count(); ++i) {
        QStringList texts;
        for (const char *name : {"user", "video_upload_count", "favorite_count", "friend_count"}) {
            const std::optional<QString> text = referenceText(referenceChild(children.at(i), QString::fromLatin1(name)));
            if (!text) {
                expected.failure = QString::fromUtf16(platform::xml::notSingleTextNodeText);
                return expected;
            }
            texts.append(*text);
        }
        expected.lines.append(texts[0] + QStringLiteral(" Upload:") + texts[1] + QStringLiteral(" Favorite:") + texts[2]
                              + QStringLiteral(" Friends") + texts[3]);
    }
    return expected;
}

// The name's rule: the text before the first blank, none when there is no blank or the text begins with one.
void checkReadBack(const QString &line)
{
    const QString user = answers::friendLineUser(line);
    const qsizetype blank = line.indexOf(u' ');
    FUZZ_CHECK(user == (blank <= 0 ? QString() : line.left(blank)), user);
    FUZZ_CHECK(!user.contains(u' '), user);
}

void checkLine(const QString &line)
{
    checkReadBack(line);
    const QString user = answers::friendLineUser(line);
    FUZZ_CHECK(line.startsWith(user + u' ') && user.isEmpty() == line.startsWith(u' '), line);
    const qsizetype upload = line.indexOf(u" Upload:");
    const qsizetype favorite = upload < 0 ? -1 : line.indexOf(u" Favorite:", upload + 8);
    const qsizetype friends = favorite < 0 ? -1 : line.indexOf(u" Friends", favorite + 10);
    FUZZ_CHECK(friends >= 0, line);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::ensureApplication();
    static fuzzing::FillRoad road;
    road.reset();
    road.stopFlag = true;
    road.listMode = 2;
    client::service::Video listed;
    listed.No = QStringLiteral("listed before");
    road.target.videos.append(listed);
    const QByteArray body = fuzzing::bytes(data, size);
    road.downloader.setBody(FriendsUrl, body);

    checkReadBack(fuzzing::text(data, size));

    QStringList lines;
    const std::optional<QString> failure = fuzzing::failureOf([&] {
        FriendsRequest(road.context).run(FriendsUrl, [&](const QString &line) { lines.append(line); });
    });
    if (fuzzing::answerUnwritten(road))
        return -1;
    fuzzing::verifyRequestEnd(road);
    FUZZ_CHECK(!road.stopFlag);
    FUZZ_CHECK(road.listMode == 2, QString::number(road.listMode));
    FUZZ_CHECK(road.target.running.isEmpty(), QStringLiteral("Search/Stop touched"));
    FUZZ_CHECK(road.target.videos.size() == 1 && road.target.videos.first().No == listed.No,
               QStringLiteral("the result list touched"));
    FUZZ_CHECK(road.downloader.urls() == QStringList{FriendsUrl}, road.downloader.urls().join(u", "));
    for (const QString &line : lines)
        checkLine(line);

    const fuzzing::ReferenceAnswer reference(body);
    if (fuzzing::checkRefusedAlike(reference, failure)) {
        FUZZ_CHECK(lines.isEmpty(), lines.join(u" | "));
        return 0;
    }
    const Lines expected = expectedLines(reference);
    fuzzing::checkSameFailure(failure, expected.failure);
    FUZZ_CHECK(lines == expected.lines, lines.join(u" | ") + QStringLiteral("\nexpected ") + expected.lines.join(u" | "));
    return 0;
}
