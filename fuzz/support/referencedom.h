#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QDomNode>
#include <QString>

#include <optional>

namespace fuzzing {

// An answer read a second time with the plain DOM parser, the way the program's document parses it, so that a
// target can say what a request must have made of it without going through the program's own readers.
struct ReferenceAnswer
{
    explicit ReferenceAnswer(const QByteArray &body);

    bool parsed = false;
    QDomDocument dom;

    // The first child node of the root element (the list, the profile, the channel); null when there is none.
    QDomNode main() const;
};

// The first child of node named name exactly; null when there is none.
QDomNode referenceChild(const QDomNode &node, const QString &name);

// An element's text as an answer holds it: empty when the element is missing or has no child, the value of a
// single text or CDATA child, and nothing when it holds anything else.
std::optional<QString> referenceText(const QDomNode &element);

// A decimal number in a signed 32-bit integer: an optional sign and at least one digit, nothing else.
std::optional<qint32> referenceInt32(const QString &text);

} // namespace fuzzing
