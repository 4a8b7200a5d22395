#pragma once

#include "client/service/video.h"
#include "platform/xml/xmlnode.h"

#include <QString>

#include <optional>

namespace client::service::answers {

// A list answer's main element: one "total" child holding the number of videos the request matches, and a
// "video" child for each video of the page. Every read goes through the document's access rule, so a read
// after the document was closed or reloaded fails instead of reading another answer.
class VideoListAnswer
{
public:
    explicit VideoListAnswer(platform::xml::XmlNode list) : m_list(std::move(list)) {}

    // The total, or nothing when the answer names no video: "total" missing, empty or below 0 (the service
    // never counts below nothing, so such a total can only mean that it found none). A total that is not a
    // decimal integer fails with the conversion's message.
    std::optional<int> total() const;

    int childCount() const { return m_list.childCount(); }

    // True when the child at index is a video (named exactly "video"); its elements are then read into
    // video, every field but No written anew, a missing element as empty text.
    bool readVideo(int index, Video &video) const;

private:
    platform::xml::XmlNode m_list;
};

} // namespace client::service::answers
