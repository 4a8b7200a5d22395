// A list answer as the first page of a paged search, read through the list request the search fill runs.
// Properties: whatever the answer, the request ends (in a list or in a failure with a message), leaves no
// answer file and no other file behind, puts "Search" back, lists no more videos than the answer has
// children or its total names, numbers them 0, 1, 2... and asks only http(s) addresses for thumbnails.
#include "client/service/listrequest.h"
#include "client/service/serviceurls.h"
#include "fuzz/support/fillroad.h"
#include "fuzz/support/fuzzcheck.h"
#include "fuzz/support/fuzzinput.h"

using namespace client::service;

namespace {

const QString RequestUrl = QStringLiteral("http://svc.test/api2_rest?method=youtube.videos.list_by_tag&dev_id=D&tag=t");

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::ensureApplication();
    static fuzzing::FillRoad road;
    road.reset();
    // Only the first page answers: a request that goes on to the second ends in "Internet Connection Problem!".
    road.downloader.setBody(pagedUrl(RequestUrl, 1), fuzzing::bytes(data, size));

    const QString failure = fuzzing::failureOf([&] {
        ListRequest(road.context, ListRequest::Paging::Paged).run(RequestUrl);
    }).value_or(QString());
    fuzzing::verifyRequestEnd(road);
    FUZZ_CHECK(!road.target.running.isEmpty() && !road.target.running.constLast(),
               QStringLiteral("\"Search\" not put back"));

    const auto &videos = road.target.videos;
    FUZZ_CHECK(videos.size() <= 50, QString::number(videos.size()));
    if (road.target.progressMax >= 0)
        FUZZ_CHECK(videos.size() <= road.target.progressMax,
                   QStringLiteral("%1 videos of a total of %2").arg(videos.size()).arg(road.target.progressMax));
    for (qsizetype i = 0; i < videos.size(); ++i)
        FUZZ_CHECK(videos[i].No == QString::number(i), videos[i].No);

    for (const QString &url : road.downloader.urls()) {
        if (url.contains(u"/api2_rest?"))
            continue;
        // A scheme is named in any case ("HTTP://" is a web address too).
        FUZZ_CHECK(url.startsWith(u"http://", Qt::CaseInsensitive) || url.startsWith(u"https://", Qt::CaseInsensitive),
                   url);
    }
    return 0;
}
