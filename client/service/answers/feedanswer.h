#pragma once

#include "client/service/video.h"
#include "platform/xml/xmlnode.h"

#include <QString>

namespace client::service::answers {

// The thumbnail address in a feed item's description: the text between the first `src="` and the first double
// quote that is followed by a blank, both searched from the start. Empty when that quote comes before `src="`
// or does not occur. Without `src="` the piece starts at the fifth character of the description.
QString feedThumbnailUrl(const QString &description);

// The video id in a feed item's link: the (at most) 11 characters after its first "v=". A link without "v="
// gives its characters from the second on.
QString feedVideoId(const QString &link);

// A feed's channel element: its children in document order, of which those named exactly "item" are videos.
// Every read goes through the document's access rule, so a read after the document was closed or reloaded
// fails instead of reading another answer.
class FeedAnswer
{
public:
    explicit FeedAnswer(platform::xml::XmlNode channel) : m_channel(std::move(channel)) {}

    int childCount() const { return m_channel.childCount(); }

    // True when the child at index is an item: its title, author and link are read into video (a missing
    // element as empty text), the link also as the video's url, and the thumbnail address and the id are cut
    // from the description and the link. The other fields are left as they are.
    bool readItem(int index, Video &video) const;

private:
    platform::xml::XmlNode m_channel;
};

} // namespace client::service::answers
