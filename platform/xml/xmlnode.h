#pragma once

#include <QDomNode>
#include <QString>

#include <cstdint>
#include <memory>

namespace platform::xml {

struct DocumentState;

// A handle on one node of an active XmlDocument, read by the answers' access rule. Every read first checks that
// the document is still active with the same load; otherwise it fails with "No active document", so a request
// that resumes after another one reused the document can never read the other's tree.
class XmlNode
{
public:
    XmlNode() = default;

    QString nodeName() const;
    int childCount() const;

    // The child at index, 0-based; out of range fails with a list-index error that names the index.
    XmlNode child(int index) const;

    // The first child whose name equals name exactly. A missing one is added to the tree in memory as an empty
    // element and returned, so it reads as empty text.
    XmlNode childByName(const QString &name) const;

    // No child: empty text. One text or CDATA child: its value, untouched. Anything else fails with
    // "Element does not contain a single text node".
    QString text() const;

private:
    friend class XmlDocument;
    XmlNode(std::shared_ptr<DocumentState> state, QDomNode node);
    const QDomNode &checked() const;

    std::shared_ptr<DocumentState> m_state;
    std::uint64_t m_load = 0;
    QDomNode m_node;
};

} // namespace platform::xml
