// A feed answer read through the feed request a feed command runs, compared with a plain DOM reading of the
// same bytes, and the cuts of a feed item's description and link, checked against cuts written here from their
// documented rules.
// Properties: whatever the answer, the request ends (in a list or in a failure with a message), leaves no
// answer file and no other file behind, empties the list, sets the list mode to the service's results even when
// it fails, puts "Search" back, numbers the items 0, 1, 2..., and asks only http(s) addresses for thumbnails,
// those of its items, in their order. It refuses the answer only where the reference refuses it too (malformed,
// nested too deep). Where the reference reads it, every item of the channel is listed with its title, author and
// link, an id of at most 11 characters cut from the link, a thumbnail address cut from the description and every
// other field empty, up to the first item whose texts hold markup, where the request fails with the document's
// message; a root without a child fails with the list-index message; and nothing else fails. The cuts of any
// text agree with the rules.
#include "client/service/answers/feedanswer.h"
#include "client/service/feedrequest.h"
#include "fuzz/support/fillroad.h"
#include "fuzz/support/fuzzcheck.h"
#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/referencedom.h"
#include "fuzz/support/videofields.h"
#include "platform/xml/xmldocument.h"

using namespace client::service;
using fuzzing::referenceChildText;

namespace {

const QString FeedUrl = QStringLiteral("http://feeds.test/rss/global/top_favorites.rss");

// The thumbnail address by its rule: from after the first `src="` (or from the fifth character when there is
// none) up to the first double quote followed by a blank; nothing when that quote does not come after the start.
QString expectedThumbnail(const QString &description)
{
    const qsizetype quote = description.indexOf(u"\" ");
    if (quote < 0)
        return {};
    const qsizetype source = description.indexOf(u"src=\"");
    const qsizetype begin = source < 0 ? 4 : source + 5;
    return quote <= begin ? QString() : description.sliced(begin, quote - begin);
}

// The id by its rule: up to 11 characters after the first "v=", or from the second character when there is none.
QString expectedId(const QString &link)
{
    const qsizetype mark = link.indexOf(u"v=");
    const qsizetype begin = mark < 0 ? 1 : mark + 2;
    return begin >= link.size() ? QString() : link.sliced(begin, qMin<qsizetype>(11, link.size() - begin));
}

void checkCuts(const QString &description, const QString &link)
{
    const QString thumbnail = answers::feedThumbnailUrl(description);
    FUZZ_CHECK(thumbnail == expectedThumbnail(description), thumbnail);
    FUZZ_CHECK(description.contains(thumbnail) && !thumbnail.contains(u"\" "), thumbnail);
    const QString id = answers::feedVideoId(link);
    FUZZ_CHECK(id.size() <= 11 && link.contains(id), id);
    FUZZ_CHECK(id == expectedId(link), id);
}

struct Listing
{
    QList<Video> videos;
    std::optional<QString> failure;
};

// What the request must list for an answer the reference reads: every child of the channel named "item", in
// order, up to one whose texts hold markup, where the request fails.
Listing expectedListing(const fuzzing::ReferenceAnswer &answer)
{
    Listing listing;
    const QDomNode channel = answer.main();
    if (channel.isNull()) {
        listing.failure = fuzzing::referenceNoMainText();
        return listing;
    }
    const QDomNodeList children = channel.childNodes();
    for (int i = 0; i < children.count(); ++i) {
        const QDomNode item = children.at(i);
        if (item.nodeName() != u"item")
            continue;
        const auto title = referenceChildText(item, "title"), author = referenceChildText(item, "author"),
                   link = referenceChildText(item, "link"), description = referenceChildText(item, "description");
        if (!title || !author || !link || !description) {
            listing.failure = QString::fromUtf16(platform::xml::notSingleTextNodeText);
            return listing;
        }
        Video video;
        video.title = *title;
        video.author = *author;
        video.url = *link;
        video.id = expectedId(*link);
        video.thumbnail_url = expectedThumbnail(*description);
        video.No = QString::number(listing.videos.size());
        listing.videos.append(video);
        checkCuts(*description, *link);
    }
    return listing;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::ensureApplication();
    static fuzzing::FillRoad road;
    road.reset();
    road.listMode = 2;
    Video stale;
    stale.No = QStringLiteral("stale");
    road.target.videos.append(stale);
    const QByteArray body = fuzzing::bytes(data, size);
    road.downloader.setBody(FeedUrl, body);

    const QString input = fuzzing::text(data, size);
    checkCuts(input, input);

    const std::optional<QString> failure = fuzzing::failureOf([&] {
        FeedRequest(road.context).run(FeedUrl);
    });
    if (fuzzing::answerUnwritten(road))
        return -1;
    fuzzing::verifyRequestEnd(road);
    FUZZ_CHECK(road.listMode == 0, QString::number(road.listMode));
    FUZZ_CHECK(road.target.running == QList<bool>({true, false}), QStringLiteral("\"Search\" not put back"));

    const auto &videos = road.target.videos;
    for (qsizetype i = 0; i < videos.size(); ++i) {
        FUZZ_CHECK(videos[i].No == QString::number(i), videos[i].No);
        FUZZ_CHECK(videos[i].id.size() <= 11 && videos[i].id == expectedId(videos[i].url), videos[i].id);
        FUZZ_CHECK(!videos[i].thumbnail_url.contains(u"\" "), videos[i].thumbnail_url);
    }

    // The feed first, then a thumbnail for each item whose address is a web address, in the items' order.
    const QStringList &urls = road.downloader.urls();
    FUZZ_CHECK(!urls.isEmpty() && urls.first() == FeedUrl);
    qsizetype next = 0;
    for (qsizetype i = 1; i < urls.size(); ++i) {
        // A scheme is named in any case ("Http://" is a web address too).
        FUZZ_CHECK(urls[i].startsWith(u"http://", Qt::CaseInsensitive) || urls[i].startsWith(u"https://", Qt::CaseInsensitive),
                   urls[i]);
        while (next < videos.size() && videos[next].thumbnail_url != urls[i])
            ++next;
        FUZZ_CHECK(next < videos.size(), QStringLiteral("a download that is no item's thumbnail: ") + urls[i]);
        ++next;
    }

    const fuzzing::ReferenceAnswer reference(body);
    if (fuzzing::checkRefusedAlike(reference, failure)) {
        FUZZ_CHECK(videos.isEmpty(), QStringLiteral("a refused answer listed"));
        return 0;
    }
    // A request that fails has listed the items before its failure; one that ends has listed them all.
    const Listing expected = expectedListing(reference);
    fuzzing::checkSameFailure(failure, expected.failure);
    FUZZ_CHECK(videos.size() == expected.videos.size(),
               QStringLiteral("%1 items listed of %2").arg(videos.size()).arg(expected.videos.size()));
    for (qsizetype i = 0; i < videos.size(); ++i) {
        const QString difference = fuzzing::videoDifference(videos[i], expected.videos[i]);
        FUZZ_CHECK(difference.isEmpty(), QStringLiteral("item %1, ").arg(i) + difference);
    }
    return 0;
}
