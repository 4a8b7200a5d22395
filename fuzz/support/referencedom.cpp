/*
 * Reads an answer a second time with QDomDocument, independently of the program's readers, and
 * classifies it as read or refused: first by size, then by parsing, then by nesting depth. Targets
 * compare the program's failure messages against that verdict with checkRefusedAlike and
 * checkSameFailure. They read the expected values with helpers that pick a named child, take an
 * element's plain text and parse a strict signed 32-bit decimal.
 */
#include "fuzz/support/referencedom.h"

#include "fuzz/support/fuzzcheck.h"
#include "platform/xml/xmldocument.h"

#include <limits>

namespace fuzzing {

namespace {

// The depth of the deepest element, the root element at 1, counting elements only. The walk keeps no stack of
// its own: a tree may be nested about as deep as its text is long.
int elementDepth(const QDomDocument &dom)
{
    const QDomNode root = dom.documentElement();
    int deepest = 0;
    int depth = 1;
    QDomNode node = root;
    while (true) {
        deepest = qMax(deepest, depth);
        const QDomNode first = node.firstChild();
        if (!first.isNull()) {
            node = first;
            // Only elements add a level. In <a><b>x</b></a> the root a is at 1, b at 2, and the
            // text x stays at 2, so the depth is 2.
            depth += node.isElement() ? 1 : 0;
            continue;
        }
        // Climbs out of finished subtrees, giving back each element's level as it leaves it. It
        // stops at a node that has a next sibling, or at the root.
        while (node != root && node.nextSibling().isNull()) {
            depth -= node.isElement() ? 1 : 0;
            node = node.parentNode();
        }
        if (node == root)
            return deepest;
        // Steps sideways: leaves this node's level and enters the sibling's.
        depth -= node.isElement() ? 1 : 0;
        node = node.nextSibling();
        depth += node.isElement() ? 1 : 0;
    }
}

} // namespace

ReferenceAnswer::ReferenceAnswer(const QByteArray &body)
{
    // Size is checked before parsing, so an oversized body is never parsed. A body that parses but
    // has no root element counts as malformed, and depth is measured only on a parsed document.
    if (body.size() > platform::xml::maxDocumentBytes)
        refusal = Refusal::TooLarge;
    else if (!bool(dom.setContent(body)) || dom.documentElement().isNull())
        refusal = Refusal::Malformed;
    else if (elementDepth(dom) > platform::xml::maxElementDepth)
        refusal = Refusal::TooDeep;
}

QDomNode ReferenceAnswer::main() const
{
    return read() ? dom.documentElement().firstChild() : QDomNode();
}

QString referenceNoMainText()
{
    return QStringLiteral("List index out of bounds (0)");
}

bool checkRefusedAlike(const ReferenceAnswer &answer, const std::optional<QString> &failure)
{
    const QString got = failure.value_or(QStringLiteral("no failure"));
    switch (answer.refusal) {
    case ReferenceAnswer::Refusal::None:
        return false;
    case ReferenceAnswer::Refusal::TooLarge:
        // Comparing the optional with a QString fails when there is no failure, so a program that
        // accepts the answer is a finding.
        FUZZ_CHECK(failure == platform::xml::tooLargeText(), QStringLiteral("a refusal as too large expected: ") + got);
        return true;
    case ReferenceAnswer::Refusal::TooDeep:
        FUZZ_CHECK(failure == platform::xml::tooDeepText(), QStringLiteral("a refusal as too deep expected: ") + got);
        return true;
    case ReferenceAnswer::Refusal::Malformed:
        // The bound on nesting may be passed before the fault that makes the answer malformed is reached.
        FUZZ_CHECK(failure && (failure->startsWith(u"XML parse error") || *failure == platform::xml::tooDeepText()),
                   QStringLiteral("a refusal as malformed expected: ") + got);
        return true;
    }
    return false;
}

void checkSameFailure(const std::optional<QString> &failure, const std::optional<QString> &expected)
{
    const QString none = QStringLiteral("no failure");
    // Passes when both are empty or both hold the same text; a missing, extra or differently
    // worded failure aborts.
    FUZZ_CHECK(failure == expected, failure.value_or(none) + QStringLiteral("\nexpected ") + expected.value_or(none));
}

QDomNode referenceChild(const QDomNode &node, const QString &name)
{
    const QDomNodeList children = node.childNodes();
    for (int i = 0; i < children.count(); ++i) {
        // Matches any node type by nodeName in document order, so the first match wins among
        // duplicates.
        if (children.at(i).nodeName() == name)
            return children.at(i);
    }
    return {};
}

std::optional<QString> referenceText(const QDomNode &element)
{
    const QDomNodeList children = element.childNodes();
    // A null node has no children, so a missing element reads as an empty string, the same as an
    // empty one.
    if (children.isEmpty())
        return QString();
    const QDomNode only = children.at(0);
    // Adjacent text nodes, a comment or a child element all give nothing.
    if (children.count() == 1 && (only.nodeType() == QDomNode::TextNode || only.nodeType() == QDomNode::CDATASectionNode))
        return only.nodeValue();
    return std::nullopt;
}

std::optional<QString> referenceChildText(const QDomNode &node, const char *name)
{
    return referenceText(referenceChild(node, QString::fromLatin1(name)));
}

std::optional<qint32> referenceInt32(const QString &text)
{
    const bool negative = text.startsWith(u'-');
    // Only one sign is stripped: in "+-5" the "-" then fails the digit check.
    const QStringView digits = QStringView(text).mid(negative || text.startsWith(u'+') ? 1 : 0);
    if (digits.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        // Stopping past 2^31 keeps the 64-bit value from overflowing however many digits follow.
        // 2^31 itself is allowed for "-2147483648".
        if (value > qint64(1) << 31)
            return std::nullopt;
    }
    value = negative ? -value : value;
    // "2147483648" passes the loop at exactly 2^31 and is refused here, while "-2147483648" fits.
    // Leading zeros are accepted: "007" gives 7.
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(value);
}

QString referenceNotIntegerText(const QString &text)
{
    return QStringLiteral("'%1' is not a valid integer value").arg(text);
}

} // namespace fuzzing
