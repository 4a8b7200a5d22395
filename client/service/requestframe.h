#pragma once

#include <QString>

#include <functional>

namespace platform::xml {
class XmlDocument;
class XmlNode;
}

namespace client::service {

inline constexpr char internetProblemText[] = "Internet Connection Problem!";
inline constexpr char answerFileErrorText[] = "*headlines* file Error?!";

// The steps around every answer request's own reading: the document is made inactive, url is downloaded into
// answerPath with DownloadToFile, bounded by the largest document the XML layer loads ("Internet Connection
// Problem!" when that fails, "*headlines* file Error?!" when no file is there after it), the document loads the
// file, and read runs. Whatever happens from the download on, the clean-up ends it before any failure travels
// on: the answer file is removed, the screen cursor is the default, the document is inactive.
void runAnswerRequest(const QString &url, const QString &answerPath, platform::xml::XmlDocument &document,
                      const std::function<void()> &read);

// The answer's main element: the first child of the document's root element (the list, the profile, the
// channel). A root without a child fails with the list-index error.
platform::xml::XmlNode mainElement(const platform::xml::XmlDocument &document);

} // namespace client::service
