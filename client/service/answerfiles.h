#pragma once

namespace client::service {

// The answer files in the program folder. Each lives from the download to the clean-up of one request (one page
// of a paged list). "youtube.xml" and "youtuberss.xml" are read through the main window's first document
// (xmldoc), "user.xml" and "comments.xml" through its second (XMLDoc2).
namespace answerfile {
inline constexpr char list[] = "youtube.xml";      // list requests and the friends request
inline constexpr char rss[] = "youtuberss.xml";    // the feeds
inline constexpr char profile[] = "user.xml";      // the profile request
inline constexpr char comments[] = "comments.xml"; // the comments request
} // namespace answerfile

} // namespace client::service
