#pragma once

#include <QString>

namespace client::service {

struct FillContext;

// One of the service's RSS feeds into the result list: the feed is downloaded into "youtuberss.xml", each item
// of its channel becomes a video numbered in channel order (an item without an id takes a number but adds no
// list item), with its thumbnail fetched when thumbnails are on. It runs on the user-interface thread and lets
// waiting messages be processed three times after loading, once after each child of the channel and once at the
// end, where "Stop" ends it before the next child. A failure travels on to the caller after the answer file is
// gone and "Search" is back; a request that a newer one superseded ends quietly, and so does one whose transfer
// (the feed or a thumbnail) the user stopped, with StopFlag set as "Stop" sets it.
class FeedRequest
{
public:
    explicit FeedRequest(const FillContext &context) : m_context(context) {}

    void run(const QString &url);

private:
    const FillContext &m_context;
};

} // namespace client::service
