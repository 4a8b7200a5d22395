// A list answer as the first page of a paged search, read through the list request the search fill runs, and
// compared with a plain DOM reading of the same bytes.
// Properties: whatever the answer, the request ends (in a list or in a failure with a message), leaves no
// answer file and no other file behind and puts "Search" back; it asks only http(s) addresses for thumbnails,
// those of the videos it listed, in their order. It refuses the answer only where the reference refuses it too
// (malformed, nested too deep). Where the reference reads it, the request lists exactly the "video" children
// the reference finds, every field of each record as the answer holds it and numbered 0, 1, 2..., up to the
// total or up to the first video whose texts hold markup, where it fails; it shows the total as the progress
// maximum and the caption the last child left ("No Video Found" for a total that is empty or below 0), and it
// fails exactly where the reference says and with its message (a root without a child, a total that is no
// number, markup in a text, and the second page, which the fixture never answers, when the total is not reached).
#include "client/service/listrequest.h"
#include "client/service/requestframe.h"
#include "client/service/serviceurls.h"
#include "fuzz/support/fillroad.h"
#include "fuzz/support/fuzzcheck.h"
#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/referencedom.h"
#include "fuzz/support/videofields.h"
#include "platform/xml/xmldocument.h"

using namespace client::service;
using fuzzing::referenceChildText;

namespace {

const QString RequestUrl = QStringLiteral("http://svc.test/api2_rest?method=youtube.videos.list_by_tag&dev_id=D&tag=t");

struct Expected
{
    QList<Video> videos;
    int progressMax = -1; // untouched
    QString caption;      // untouched when empty
    std::optional<QString> failure;
};

// What the first page of a search must list for an answer the reference reads.
Expected expectedReading(const fuzzing::ReferenceAnswer &answer)
{
    Expected expected;
    const QDomNode list = answer.main();
    if (list.isNull()) {
        expected.failure = fuzzing::referenceNoMainText();
        return expected;
    }
    const std::optional<QString> totalText = referenceChildText(list, "total");
    if (!totalText) {
        expected.failure = QString::fromUtf16(platform::xml::notSingleTextNodeText);
        return expected;
    }
    const std::optional<qint32> total = totalText->isEmpty() ? std::optional<qint32>(-1) : fuzzing::referenceInt32(*totalText);
    if (!total) {
        expected.failure = fuzzing::referenceNotIntegerText(*totalText);
        return expected;
    }
    // The service never counts below nothing: such a total, like an empty one, names no video.
    if (*total < 0) {
        expected.caption = QStringLiteral("No Video Found");
        return expected;
    }
    expected.progressMax = *total;
    const QDomNodeList children = list.childNodes();
    for (int i = 0; i < children.count(); ++i) {
        const qsizetype found = expected.videos.size();
        expected.caption = QStringLiteral("%1/%2 Video").arg(*total).arg(found);
        if (children.at(i).nodeName() == u"video") {
            // Every field but the running number holds the text of the element of its name.
            Video video;
            for (const fuzzing::VideoField &field : fuzzing::videoFields()) {
                const std::optional<QString> text = field.text == &Video::No
                    ? std::optional<QString>(QString::number(found))
                    : referenceChildText(children.at(i), field.name);
                if (!text) {
                    expected.failure = QString::fromUtf16(platform::xml::notSingleTextNodeText);
                    return expected;
                }
                video.*field.text = *text;
            }
            expected.videos.append(video);
        }
        if (expected.videos.size() >= *total)
            return expected;
    }
    // The total is not reached: the search asks for the second page, which nothing answers.
    expected.failure = QString::fromLatin1(internetProblemText);
    return expected;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::ensureApplication();
    static fuzzing::FillRoad road;
    road.reset();
    const QByteArray body = fuzzing::bytes(data, size);
    // Only the first page answers: a request that goes on to the second ends in "Internet Connection Problem!".
    road.downloader.setBody(pagedUrl(RequestUrl, 1), body);

    const std::optional<QString> failure = fuzzing::failureOf([&] {
        ListRequest(road.context, ListRequest::Paging::Paged).run(RequestUrl);
    });
    if (fuzzing::answerUnwritten(road))
        return -1;
    fuzzing::verifyRequestEnd(road);
    FUZZ_CHECK(road.target.running == QList<bool>({true, false}), QStringLiteral("\"Search\" not put back"));

    const auto &videos = road.target.videos;
    // The page first, then a thumbnail for each listed video whose address is a web address, in their order,
    // then perhaps the second page.
    const QStringList &urls = road.downloader.urls();
    FUZZ_CHECK(!urls.isEmpty() && urls.first() == pagedUrl(RequestUrl, 1), urls.join(u", "));
    qsizetype next = 0;
    for (qsizetype i = 1; i < urls.size(); ++i) {
        if (i == urls.size() - 1 && urls[i] == pagedUrl(RequestUrl, 2))
            break;
        // A scheme is named in any case ("HTTP://" is a web address too).
        FUZZ_CHECK(urls[i].startsWith(u"http://", Qt::CaseInsensitive) || urls[i].startsWith(u"https://", Qt::CaseInsensitive),
                   urls[i]);
        while (next < videos.size() && videos[next].thumbnail_url != urls[i])
            ++next;
        FUZZ_CHECK(next < videos.size(), QStringLiteral("a download that is no listed video's thumbnail: ") + urls[i]);
        ++next;
    }

    const fuzzing::ReferenceAnswer reference(body);
    if (fuzzing::checkRefusedAlike(reference, failure)) {
        FUZZ_CHECK(videos.isEmpty() && road.target.progressMax == -1 && road.target.caption.isEmpty(),
                   QStringLiteral("a refused answer listed or counted"));
        return 0;
    }
    const Expected expected = expectedReading(reference);
    fuzzing::checkSameFailure(failure, expected.failure);
    FUZZ_CHECK(videos.size() == expected.videos.size(),
               QStringLiteral("%1 videos listed of %2").arg(videos.size()).arg(expected.videos.size()));
    for (qsizetype i = 0; i < videos.size(); ++i) {
        const QString difference = fuzzing::videoDifference(videos[i], expected.videos[i]);
        FUZZ_CHECK(difference.isEmpty(), QStringLiteral("video %1, ").arg(i) + difference);
    }
    FUZZ_CHECK(road.target.progressMax == expected.progressMax, QString::number(road.target.progressMax));
    FUZZ_CHECK(road.target.caption == expected.caption, road.target.caption + QStringLiteral(", expected ") + expected.caption);
    return 0;
}
