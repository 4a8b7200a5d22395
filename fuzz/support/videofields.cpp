/*
 * Pairs every QString field of Video with the name of the answer element that fills it. It
 * compares two videos field by field in that order and reports the first difference. A size check
 * at compile time ties the table to the record.
 */
#include "fuzz/support/videofields.h"

#include <iterator>

using client::service::Video;

namespace fuzzing {

namespace {

const VideoField Fields[] = {
    {"title", &Video::title},
    {"view_count", &Video::view_count},
    {"rating_avg", &Video::rating_avg},
    {"rating_count", &Video::rating_count},
    {"length_seconds", &Video::length_seconds},
    {"author", &Video::author},
    {"id", &Video::id},
    {"description", &Video::description},
    {"upload_time", &Video::upload_time},
    {"comment_count", &Video::comment_count},
    {"tags", &Video::tags},
    {"url", &Video::url},
    {"thumbnail_url", &Video::thumbnail_url},
    {"embed_status", &Video::embed_status},
    {"No", &Video::No},
};

// Assumes Video holds only QString members: adding one without a table entry changes the size on
// one side only and stops the build.
static_assert(sizeof(Video) == std::size(Fields) * sizeof(QString), "a field of Video left out of the comparison");

} // namespace

std::span<const VideoField> videoFields()
{
    return Fields;
}

QString videoDifference(const Video &listed, const Video &expected)
{
    for (const VideoField &field : Fields) {
        // Reads each field through its member pointer. When title and id both differ, only title
        // is reported, as it comes first in the table.
        if (listed.*field.text != expected.*field.text)
            return QStringLiteral("%1: \"%2\", expected \"%3\"")
                .arg(QString::fromLatin1(field.name), listed.*field.text, expected.*field.text);
    }
    return {};
}

} // namespace fuzzing
