#include "standin/rssfeed.h"

#include "standin/catalogue.h"
#include "standin/serviceurls.h"

#include <QDateTime>
#include <QLocale>
#include <QXmlStreamWriter>

namespace standin {

namespace {

QString rfc822(qint32 secondsSinceEpoch)
{
    return QLocale::c().toString(QDateTime::fromSecsSinceEpoch(secondsSinceEpoch, Qt::UTC),
                                 QStringLiteral("ddd, dd MMM yyyy hh:mm:ss +0000"));
}

// Where a feed carries an item that is no video: between its third and fourth video.
constexpr qsizetype noticePosition = 3;

// An item without a link or a picture, as a feed may carry among its videos; readers find no id in it.
void writeNotice(QXmlStreamWriter &xml)
{
    xml.writeStartElement(QStringLiteral("item"));
    xml.writeTextElement(QStringLiteral("title"), QStringLiteral("About this feed"));
    xml.writeTextElement(QStringLiteral("description"), QStringLiteral("The list is renewed every hour."));
    xml.writeEndElement();
}

} // namespace

std::optional<QByteArray> rssFeed(const Catalogue &catalogue, const QString &name, const QString &serviceHost)
{
    const std::optional<QList<int>> videos = catalogue.feed(name);
    if (!videos)
        return std::nullopt;

    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("rss"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("2.0"));
    xml.writeStartElement(QStringLiteral("channel"));
    xml.writeTextElement(QStringLiteral("title"), Catalogue::feedTitle(name));
    xml.writeTextElement(QStringLiteral("link"), QStringLiteral("http://%1/").arg(serviceHost));
    xml.writeTextElement(QStringLiteral("description"), Catalogue::feedTitle(name) + QStringLiteral(" videos"));
    for (qsizetype position = 0; position < videos->size(); ++position) {
        if (position == noticePosition)
            writeNotice(xml);
        const Video &v = catalogue.video(videos->at(position));
        xml.writeStartElement(QStringLiteral("item"));
        xml.writeTextElement(QStringLiteral("author"), v.author);
        xml.writeTextElement(QStringLiteral("title"), v.title);
        xml.writeTextElement(QStringLiteral("link"), watchUrl(serviceHost, v.id));
        xml.writeStartElement(QStringLiteral("description"));
        // The picture comes first: readers cut the address between src=" and the first quote before a blank.
        xml.writeCDATA(QStringLiteral("<img src=\"%1\" align=\"right\" border=\"0\" width=\"120\" height=\"90\" "
                                      "alt=\"%2\"><p>%3</p>")
                           .arg(thumbnailUrl(serviceHost, v.id), v.title.toHtmlEscaped(),
                                v.description.toHtmlEscaped()));
        xml.writeEndElement();
        xml.writeTextElement(QStringLiteral("guid"), watchUrl(serviceHost, v.id));
        xml.writeTextElement(QStringLiteral("pubDate"), rfc822(v.uploadTime));
        xml.writeEndElement();
    }
    xml.writeEndDocument();
    return bytes;
}

} // namespace standin
