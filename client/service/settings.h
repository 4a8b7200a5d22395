#pragma once

#include <QString>

namespace client::service {

// Where the client finds the service, its feeds and the program's own web site, and the developer id it
// sends. Nothing is saved between runs: the values come from the environment once, at start.
struct ClientSettings
{
    QString serviceHost;   // KLIPORA_SERVICE_HOST; may carry ":port"
    QString feedHost;      // KLIPORA_FEED_HOST
    QString siteHost;      // KLIPORA_SITE_HOST: the start-up page and the program's web pages
    QString devId;         // KLIPORA_DEV_ID; never logged

    static ClientSettings fromEnvironment();
};

} // namespace client::service
