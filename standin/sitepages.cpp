/*
 * Answers the program's site and the service's HTML pages. Most paths are matched exactly and the
 * per-video pages by prefix and suffix; any other path gets nothing. Most pages go through html(),
 * which wraps a title and a body in a small UTF-8 document. The video pages look the id up in the
 * catalogue and link its thumbnail on the service host.
 */
#include "standin/sitepages.h"

#include "standin/catalogue.h"
#include "standin/querystring.h"
#include "standin/serviceurls.h"

namespace standin {

namespace {

const QByteArray htmlType = "text/html; charset=utf-8";

Page html(int status, const QString &title, const QString &body)
{
    // Only the title is escaped here; the body goes in as given, so each caller escapes every
    // value it puts into the body.
    const QString text = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title></head>\n"
                                        "<body><h1>%1</h1>\n%2\n</body></html>\n")
                             .arg(title.toHtmlEscaped(), body);
    return {status, htmlType, text.toUtf8()};
}

Page videoPage(const Catalogue &catalogue, const QString &videoId, const QString &serviceHost)
{
    const int index = catalogue.indexOf(videoId);
    // An unknown id gets a 404 page that repeats the id, escaped.
    if (index < 0)
        return html(404, QStringLiteral("Unknown video"),
                    QStringLiteral("<p>No video has the id %1.</p>").arg(videoId.toHtmlEscaped()));
    const Video &v = catalogue.video(index);
    return html(200, v.title,
                QStringLiteral("<p><img src=\"%1\" width=\"120\" height=\"90\" alt=\"\"></p>\n"
                               "<p>by %2, %3 seconds, rated %4</p>\n<p>%5</p>")
                    .arg(thumbnailUrl(serviceHost, v.id), v.author.toHtmlEscaped(), QString::number(v.lengthSeconds),
                         v.ratingAvg, v.description.toHtmlEscaped()));
}

} // namespace

QString videoPageBase(const QString &serviceHost)
{
    return QStringLiteral("http://%1/klipora/video").arg(serviceHost);
}

std::optional<Page> sitePage(const Catalogue &catalogue, const QByteArray &path, const QueryString &query,
                             const QString &serviceHost)
{
    if (path == "/klipora/navigate.asp") {
        // Plain text with no HTML wrapper: the first line, then the video page base, each ending
        // in a <br> and a CRLF.
        const QString text = QStringLiteral("Klipora stand-in<br>\r\n%1<br>\r\n").arg(videoPageBase(serviceHost));
        return Page{200, htmlType, text.toUtf8()};
    }
    if (path == "/donate.asp")
        return html(200, QStringLiteral("Donate"), QStringLiteral("<p>Thank you for thinking of Klipora.</p>"));
    if (path == "/klipora/help.asp")
        return html(200, QStringLiteral("Klipora Help"),
                    QStringLiteral("<p>Search by text, tag or author; double-click a video to open its page.</p>"));
    if (path == "/klipora/about.asp")
        return html(200, QStringLiteral("About Klipora"), QStringLiteral("<p>Klipora 1.0</p>"));
    if (path == "/klipora/version.asp") {
        // A missing ver gets a 400; any value other than the current one gets a page that names
        // it.
        if (!query.has(QStringLiteral("ver")))
            return html(400, QStringLiteral("Version Check"), QStringLiteral("<p>Missing key: ver</p>"));
        const QString version = query.value(QStringLiteral("ver"));
        return html(200, QStringLiteral("Version Check"),
                    version == u"1_0" ? QStringLiteral("<p>You have the latest version, 1.0.</p>")
                                      : QStringLiteral("<p>You have version %1; version 1.0 is available.</p>")
                                            .arg(version.toHtmlEscaped()));
    }
    // The file name in the path is not read: the video comes from the query's vid value, so
    // /klipora/video/x.htm?vid=ID shows ID.
    if (path.startsWith("/klipora/video/") && path.endsWith(".htm"))
        return videoPage(catalogue, query.value(QStringLiteral("vid")), serviceHost);
    if (path == "/watch")
        return videoPage(catalogue, query.value(QStringLiteral("v")), serviceHost);
    if (path == "/player.swf") {
        // Where /v/ leads: the address matters to the client, the body does not.
        return Page{200, "text/plain; charset=utf-8",
                    QStringLiteral("Player of video %1\n").arg(query.value(QStringLiteral("video_id"))).toUtf8()};
    }
    return std::nullopt;
}

} // namespace standin
