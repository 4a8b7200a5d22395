#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace standin {

class Catalogue;
class QueryString;

struct Page
{
    int status = 200;
    QByteArray contentType;
    QByteArray body;
};

// The program's own web site and the service's HTML pages: the start-up text page (a first line, then the base
// of the video pages on the second, each ending in "<br>"), the donate, help, version and about pages, a page
// per video under that base, the watch page, and the player address that /v/ redirects to. Nothing for any
// other path.
std::optional<Page> sitePage(const Catalogue &catalogue, const QByteArray &path, const QueryString &query,
                             const QString &serviceHost);

// The base of the video pages that the start-up page names.
QString videoPageBase(const QString &serviceHost);

} // namespace standin
