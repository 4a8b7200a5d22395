#pragma once

#include "platform/xml/xmlnode.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace client::service::answers {

// One comment as the comments window lists it.
struct Comment
{
    QString author;
    QString text;
    QDateTime added;   // the "time" seconds from 1970-01-01 00:00, with no time zone applied
};

// A details answer's main element: where, in which country and when the video was recorded, and its comments,
// the children of "comment_list". Every read goes through the document's access rule (a missing element reads
// as empty text), so a read after the document was closed or reloaded fails instead of reading another answer.
class CommentsAnswer
{
public:
    explicit CommentsAnswer(platform::xml::XmlNode details) : m_details(std::move(details)) {}

    QString recordingLocation() const;
    QString recordingCountry() const;
    QString recordingDate() const;

    // The children of "comment_list", whatever their names; none when the answer has no such list.
    int commentCount() const;

    // The child at index when it is a comment (named exactly "comment"), nothing otherwise. Its author and text
    // are read first (a missing one as empty text), then its "time" as seconds in a signed 32-bit number: a
    // time that is not such a number (empty or missing included) fails with the conversion's message, and then
    // nothing of the comment is handed out.
    std::optional<Comment> comment(int index) const;

private:
    platform::xml::XmlNode commentList() const;

    platform::xml::XmlNode m_details;
};

} // namespace client::service::answers
