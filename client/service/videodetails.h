#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace client::service {

// The caption of the comments button for a video's comment count: "Comments(" and the count as it came, blanks
// included, and ")". None, and the button hidden, when the count without its blanks is empty or "0".
std::optional<QString> commentsCaption(const QString &commentCount);

// The tag box after a video's tags. Tags are separated by blanks (code 32; a tab is part of a tag): every blank
// ends a piece, an empty one too, so a doubled, leading or trailing blank gives an empty entry. Only tags that
// hold a blank change the box's text, to the first entry; one tag or none leave the list empty and the text as
// it was.
struct TagSplit
{
    QStringList entries;
    std::optional<QString> text;
};
TagSplit splitTags(const QString &tags);

} // namespace client::service
