/*
 * Wraps QDom nodes in handles that carry the document's shared state and the load number current
 * when each handle was made. Every read goes through checked(), and each child handle is given the
 * same state, so any handle fails as soon as the document is reloaded, made inactive or destroyed.
 */
#include "platform/xml/xmlnode.h"

#include "platform/core/failure.h"
#include "platform/core/listindexerror.h"
#include "platform/xml/documentstate.h"
#include "platform/xml/xmldocument.h"

namespace platform::xml {

XmlNode::XmlNode(std::shared_ptr<DocumentState> state, QDomNode node)
    : m_state(std::move(state)), m_load(m_state->load), m_node(std::move(node))
{
}

const QDomNode &XmlNode::checked() const
{
    // A default-made handle has no state and fails in the same way.
    if (!m_state || !m_state->active || m_state->load != m_load)
        throw core::Failure(QString::fromUtf16(noActiveDocumentText));
    return m_node;
}

QString XmlNode::nodeName() const
{
    return checked().nodeName();
}

int XmlNode::childCount() const
{
    return checked().childNodes().count();
}

XmlNode XmlNode::child(int index) const
{
    const QDomNodeList children = checked().childNodes();
    if (index < 0 || index >= children.count())
        throw core::Failure(core::listIndexErrorText(index));
    return XmlNode(m_state, children.at(index));
}

XmlNode XmlNode::childByName(const QString &name) const
{
    const QDomNode &node = checked();
    for (QDomNode c = node.firstChild(); !c.isNull(); c = c.nextSibling()) {
        if (c.nodeName() == name)
            return XmlNode(m_state, c);
    }
    // The element is made by this document. When the node is not an element it is not attached to
    // the tree, but it still reads as empty text.
    QDomNode added = m_state->dom.createElement(name);
    if (node.isElement())
        added = QDomNode(node).appendChild(added);
    return XmlNode(m_state, added);
}

QString XmlNode::text() const
{
    const QDomNode &node = checked();
    const QDomNode first = node.firstChild();
    if (first.isNull())
        return {};
    // Two children, one element child or one comment child all fail.
    if (first.nextSibling().isNull() && (first.isText() || first.isCDATASection()))
        return first.nodeValue();
    throw core::Failure(QString::fromUtf16(notSingleTextNodeText));
}

} // namespace platform::xml
