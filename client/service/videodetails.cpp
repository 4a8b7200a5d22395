/*
 * Derives the comments button's caption and the tag box's contents from a video's comment count
 * and tag strings.
 */
#include "client/service/videodetails.h"

#include "platform/text/conversions.h"

namespace client::service {

std::optional<QString> commentsCaption(const QString &commentCount)
{
    const QString count = platform::text::trim(commentCount);
    if (count.isEmpty() || count == u"0")
        return std::nullopt;
    return QStringLiteral("Comments(") + commentCount + u')';
}

TagSplit splitTags(const QString &tags)
{
    TagSplit split;
    if (!tags.contains(u' '))
        return split;
    // Example: "a b" gives the entries "a" and "b" and the text "a"; " a" gives "" and "a" and an
    // empty text.
    split.entries = tags.split(u' ');
    split.text = split.entries.first();
    return split;
}

} // namespace client::service
