#pragma once

#include "platform/xml/xmlnode.h"

#include <QString>

#include <memory>

namespace platform::xml {

// The failure texts of this layer that callers may meet.
inline constexpr char16_t noActiveDocumentText[] = u"No active document";
inline constexpr char16_t notSingleTextNodeText[] = u"Element does not contain a single text node";

// Bounds far beyond any answer of the service (a few hundred KB, elements a few levels deep): a document past
// either is refused before its tree is built. A tree much deeper takes minutes to build and overflows the stack
// when it is freed; a much larger one holds the program as long.
inline constexpr int maxElementDepth = 256;               // the root element is at depth 1
inline constexpr qint64 maxDocumentBytes = 32 * 1024 * 1024;
QString tooDeepText();  // the failure text of a document nested deeper than maxElementDepth
QString tooLargeText(); // the failure text of a file larger than maxDocumentBytes

// An XML document loaded from a file: give it a file name, make it active (which reads and parses the file) and read
// it from its root element; making it inactive drops the tree. Text nodes holding only white space are not kept.
// No external entity or DTD is ever fetched.
class XmlDocument
{
public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(const XmlDocument &) = delete;
    XmlDocument &operator=(const XmlDocument &) = delete;

    QString fileName() const { return m_fileName; }
    void setFileName(const QString &fileName) { m_fileName = fileName; }

    bool active() const;
    // true on an inactive document: loads the file (a failure to read or parse it throws platform::core::Failure and
    // leaves the document inactive); false on an active one: drops the tree, so every node handle taken from it
    // fails from now on. Asking for the state the document is already in does nothing: an active document is
    // not read again (make it inactive first to reload it).
    void setActive(bool active);

    // The root element; fails with "No active document" while inactive.
    XmlNode documentElement() const;

private:
    QString m_fileName;
    std::shared_ptr<DocumentState> m_state;
};

} // namespace platform::xml
