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
    // Why an answer is refused before any of it is read; the program must refuse it too, for the same reason.
    enum class Refusal {
        None,      // read
        TooLarge,  // larger than the document's bound
        Malformed, // no well-formed document with a root element
        TooDeep,   // well formed, but nested deeper than the document's bound
    };

    explicit ReferenceAnswer(const QByteArray &body);

    Refusal refusal = Refusal::None;
    QDomDocument dom;

    bool read() const { return refusal == Refusal::None; }
    // The first child node of the root element (the list, the profile, the channel); null when there is none or
    // the answer is refused.
    QDomNode main() const;
};

// The message of a request that reads the main element of an answer whose root element has none.
QString referenceNoMainText();

// Checks that the program refused the answer, with the message of its reason, where the reference refuses it,
// and answers whether it did: a target then checks only what a refused request leaves. Where the reference reads
// the answer, it is the target's to say what the request must have made of it, a failure included.
bool checkRefusedAlike(const ReferenceAnswer &answer, const std::optional<QString> &failure);

// Checks that the request failed with the message expected, or did not fail where none is.
void checkSameFailure(const std::optional<QString> &failure, const std::optional<QString> &expected);

// The first child of node named name exactly; null when there is none.
QDomNode referenceChild(const QDomNode &node, const QString &name);

// An element's text as an answer holds it: empty when the element is missing or has no child, the value of a
// single text or CDATA child, and nothing when it holds anything else.
std::optional<QString> referenceText(const QDomNode &element);

// The text of node's first child named name (empty when there is none); nothing when it holds markup.
std::optional<QString> referenceChildText(const QDomNode &node, const char *name);

// A decimal number in a signed 32-bit integer: an optional sign and at least one digit, nothing else.
std::optional<qint32> referenceInt32(const QString &text);

// The message of a text that is no such number.
QString referenceNotIntegerText(const QString &text);

} // namespace fuzzing
