/*
 * Reads a details answer's recording texts and its comments by element name, each getter looking
 * its element up again in the held main element instead of keeping anything. A comment is built in
 * full before it is returned, so a failing time conversion leaves the caller nothing partial.
 */
#include "client/service/answers/commentsanswer.h"

#include "client/service/unixtime.h"
#include "platform/text/conversions.h"

namespace client::service::answers {

namespace {

// Returns the text of the child with this Latin-1 name; the recording getters and each comment's
// fields share it.
QString textOf(const platform::xml::XmlNode &node, const char *name)
{
    return node.childByName(QString::fromLatin1(name)).text();
}

} // namespace

QString CommentsAnswer::recordingLocation() const
{
    return textOf(m_details, "recording_location");
}

QString CommentsAnswer::recordingCountry() const
{
    return textOf(m_details, "recording_country");
}

QString CommentsAnswer::recordingDate() const
{
    return textOf(m_details, "recording_date");
}

platform::xml::XmlNode CommentsAnswer::commentList() const
{
    return m_details.childByName(QStringLiteral("comment_list"));
}

int CommentsAnswer::commentCount() const
{
    return commentList().childCount();
}

// commentList() is looked up again for every index, so a loop over commentCount() repeats that
// lookup once per comment.
std::optional<Comment> CommentsAnswer::comment(int index) const
{
    const platform::xml::XmlNode node = commentList().child(index);
    if (node.nodeName() != u"comment")
        return std::nullopt;
    Comment comment;
    comment.author = textOf(node, "author");
    comment.text = textOf(node, "text");
    comment.added = UnixToDateTime(platform::text::strToInt(textOf(node, "time")));
    return comment;
}

} // namespace client::service::answers
