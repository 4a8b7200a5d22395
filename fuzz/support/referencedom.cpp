#include "fuzz/support/referencedom.h"

#include <limits>

namespace fuzzing {

ReferenceAnswer::ReferenceAnswer(const QByteArray &body)
{
    parsed = bool(dom.setContent(body)) && !dom.documentElement().isNull();
}

QDomNode ReferenceAnswer::main() const
{
    return parsed ? dom.documentElement().firstChild() : QDomNode();
}

QDomNode referenceChild(const QDomNode &node, const QString &name)
{
    const QDomNodeList children = node.childNodes();
    for (int i = 0; i < children.count(); ++i) {
        if (children.at(i).nodeName() == name)
            return children.at(i);
    }
    return {};
}

std::optional<QString> referenceText(const QDomNode &element)
{
    const QDomNodeList children = element.childNodes();
    if (children.isEmpty())
        return QString();
    const QDomNode only = children.at(0);
    if (children.count() == 1 && (only.nodeType() == QDomNode::TextNode || only.nodeType() == QDomNode::CDATASectionNode))
        return only.nodeValue();
    return std::nullopt;
}

std::optional<qint32> referenceInt32(const QString &text)
{
    const bool negative = text.startsWith(u'-');
    const QStringView digits = QStringView(text).mid(negative || text.startsWith(u'+') ? 1 : 0);
    if (digits.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        if (value > qint64(1) << 31)
            return std::nullopt;
    }
    value = negative ? -value : value;
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(value);
}

} // namespace fuzzing
