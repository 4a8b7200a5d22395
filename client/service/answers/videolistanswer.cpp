/*
 * Reads a list answer's total and its videos, the videos by walking a table of element names and
 * Video string fields in a fixed order. readVideo writes into a record the caller owns, so fields
 * outside the table keep whatever the caller left there.
 */
#include "client/service/answers/videolistanswer.h"

#include "platform/text/conversions.h"

namespace client::service::answers {

namespace {

using VideoField = QString Video::*;

struct ElementSource
{
    const char *element;
    VideoField field;
};

// The order in which a video's elements are read: a failing read leaves the fields after it as they were.
constexpr ElementSource kVideoElements[] = {
    {"id", &Video::id},
    {"title", &Video::title},
    {"author", &Video::author},
    {"length_seconds", &Video::length_seconds},
    {"rating_avg", &Video::rating_avg},
    {"rating_count", &Video::rating_count},
    {"description", &Video::description},
    {"view_count", &Video::view_count},
    {"upload_time", &Video::upload_time},
    {"comment_count", &Video::comment_count},
    {"tags", &Video::tags},
    {"url", &Video::url},
    {"thumbnail_url", &Video::thumbnail_url},
    {"embed_status", &Video::embed_status},
};

} // namespace

std::optional<int> VideoListAnswer::total() const
{
    const QString text = m_list.childByName(QStringLiteral("total")).text();
    // An empty or missing total is answered before conversion, so only non-empty text reaches
    // strToInt.
    if (text.isEmpty())
        return std::nullopt;
    const int total = platform::text::strToInt(text);
    // A negative count, e.g. "-1", is treated the same as no total at all.
    if (total < 0)
        return std::nullopt;
    return total;
}

bool VideoListAnswer::readVideo(int index, Video &video) const
{
    const platform::xml::XmlNode child = m_list.child(index);
    if (child.nodeName() != u"video")
        return false;
    for (const ElementSource &source : kVideoElements)
        video.*source.field = child.childByName(QString::fromLatin1(source.element)).text();
    return true;
}

} // namespace client::service::answers
