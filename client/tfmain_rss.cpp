/*
 * Fills the result list from the service's feeds. Each of the eleven bar buttons passes one feed
 * name to ServiceUrls::rss and hands the resulting URL to RSSSearch. RSSSearch runs a FeedRequest
 * over m_fill, the same list filler that the search and stored-list commands use.
 */
#include "client/tfmain.h"

#include "client/service/feedrequest.h"
#include "client/service/serviceurls.h"

namespace client {

// The feed lists.

void TfMain::RSSSearch(const QString &url)
{
    // The request object is a temporary; all it keeps between calls is what it writes through
    // m_fill.
    service::FeedRequest(*m_fill).run(url);
}

void TfMain::dxBarButton4Click(QObject *)
{
    RSSSearch(service::ServiceUrls(Settings).rss(QStringLiteral("recently_added")));
}

void TfMain::dxBarButton5Click(QObject *)
{
    RSSSearch(service::ServiceUrls(Settings).rss(QStringLiteral("recently_featured")));
}

void TfMain::dxBarButton6Click(QObject *)
{
    RSSSearch(service::ServiceUrls(Settings).rss(QStringLiteral("top_favorites")));
}

void TfMain::dxBarButton7Click(QObject *)
{
    RSSSearch(service::ServiceUrls(Settings).rss(QStringLiteral("top_rated")));
}

void TfMain::dxBarButton9Click(QObject *)
{
    // The three dated top-viewed feeds come first, then the undated one on dxBarButton12.
    RSSSearch(service::ServiceUrls(Settings).rss(QStringLiteral("top_viewed_today")));
}

void TfMain::dxBarButton10Click(QObject *)
{
    RSSSearch(service::ServiceUrls(Settings).rss(QStringLiteral("top_viewed_week")));
}

void TfMain::dxBarButton11Click(QObject *)
{
    RSSSearch(service::ServiceUrls(Settings).rss(QStringLiteral("top_viewed_month")));
}

void TfMain::dxBarButton12Click(QObject *)
{
    RSSSearch(service::ServiceUrls(Settings).rss(QStringLiteral("top_viewed")));
}

// The most-discussed feeds exist here in dated form only: today, week and month.
void TfMain::dxBarButton13Click(QObject *)
{
    RSSSearch(service::ServiceUrls(Settings).rss(QStringLiteral("most_discussed_today")));
}

void TfMain::dxBarButton14Click(QObject *)
{
    RSSSearch(service::ServiceUrls(Settings).rss(QStringLiteral("most_discussed_week")));
}

void TfMain::dxBarButton15Click(QObject *)
{
    RSSSearch(service::ServiceUrls(Settings).rss(QStringLiteral("most_discussed_month")));
}

} // namespace client
