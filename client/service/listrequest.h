#pragma once

#include <QString>

namespace client::service::answers {
class VideoListAnswer;
}

namespace client::service {

struct FillContext;
class ListFill;

// The list requests of the service's REST interface. A paged request asks for 50 videos a page, at most 20
// pages, and ends at the answer's total, on "Stop" or after the twentieth page; a single-page request sends
// its URL once, unchanged. Both run on the user-interface thread and let waiting messages be processed at
// fixed points, where "Stop" and other commands reach them. A failure travels on to the caller after the
// answer file is gone and "Search" is back; a request that a newer one superseded ends quietly, and so does one
// whose transfer (a page or a thumbnail) the user stopped, with StopFlag set as "Stop" sets it.
class ListRequest
{
public:
    enum class Paging { Paged, SinglePage };

    ListRequest(const FillContext &context, Paging paging) : m_context(context), m_paging(paging) {}

    void run(const QString &url);

private:
    enum class PageEnd { Read, Stopped, NoVideo };

    PageEnd readPage(ListFill &fill, const QString &pageUrl);
    // The children of one list answer into the list; the running number counts on across the pages.
    void fillChildren(ListFill &fill, const answers::VideoListAnswer &answer, int total);
    bool paged() const { return m_paging == Paging::Paged; }

    const FillContext &m_context;
    const Paging m_paging;
};

} // namespace client::service
