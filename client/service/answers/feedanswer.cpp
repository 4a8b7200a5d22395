#include "client/service/answers/feedanswer.h"

namespace client::service::answers {

namespace {

// Positions count characters from 1; 0 means "not found".
qsizetype position(const QString &text, QStringView what)
{
    return text.indexOf(what) + 1;
}

// At most count characters from position on: from the first character when position is below 1, empty when
// it lies past the end or count is below 1.
QString piece(const QString &text, qsizetype from, qsizetype count)
{
    from = qMax<qsizetype>(from, 1);
    if (from > text.size() || count < 1)
        return {};
    return text.mid(from - 1, count);
}

constexpr qsizetype idLength = 11;

} // namespace

QString feedThumbnailUrl(const QString &description)
{
    const qsizetype source = position(description, u"src=\"");
    const qsizetype quoteBeforeBlank = position(description, u"\" ");
    return piece(description, source + 5, quoteBeforeBlank - source - 5);
}

QString feedVideoId(const QString &link)
{
    return piece(link, position(link, u"v=") + 2, idLength);
}

bool FeedAnswer::readItem(int index, Video &video) const
{
    const platform::xml::XmlNode child = m_channel.child(index);
    if (child.nodeName() != u"item")
        return false;
    video.title = child.childByName(QStringLiteral("title")).text();
    video.author = child.childByName(QStringLiteral("author")).text();
    const QString link = child.childByName(QStringLiteral("link")).text();
    const QString description = child.childByName(QStringLiteral("description")).text();
    video.url = link;
    video.thumbnail_url = feedThumbnailUrl(description);
    video.id = feedVideoId(link);
    return true;
}

} // namespace client::service::answers
