// A video's details answer read through the comments request the "Comments" button runs, and the button's
// caption for the comment count the answer gives.
// Properties: whatever the answer, the request ends (shown, or in a failure with a message), clears StopFlag,
// leaves no answer file and no other file behind and the document inactive; it empties the comments first,
// then writes location, country and date, then lists comments, and shows them last and only when it ends well.
// It refuses the answer only where a plain DOM reading of the same bytes refuses it too (malformed, nested too
// deep), and then writes nothing. Where that reading reads it, the request writes the three texts it finds and
// lists exactly the answer's "comment" children up to the first that cannot be read, each whole (author, text,
// and its time as UTC seconds), and fails exactly where that reading says, with its message: a root without a
// child, markup in a text, and a time that is no 32-bit number (the conversion's message naming it; nothing of
// that comment is listed). The caption is none for a count that is blank or "0" and "Comments(count)" with the
// count untouched otherwise.
#include "client/service/commentsrequest.h"
#include "client/service/videodetails.h"
#include "client/service/windowrequest.h"
#include "fuzz/support/fillroad.h"
#include "fuzz/support/fuzzcheck.h"
#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/referencedom.h"
#include "platform/xml/xmldocument.h"

using namespace client::service;
using fuzzing::referenceChild;
using fuzzing::referenceText;

namespace {

const QString DetailsUrl = QStringLiteral("http://svc.test/api2_rest?method=youtube.videos.get_details&dev_id=D&video_id=v");

// What the comments window was told, in order: one entry per call, its kind first.
class KeptComments final : public CommentsTarget
{
public:
    QStringList calls;
    QList<answers::Comment> comments;

    void clearComments() override { calls.append(QStringLiteral("clear")); }
    void setRecordingLocation(const QString &text) override { calls.append(QStringLiteral("location ") + text); }
    void setRecordingCountry(const QString &text) override { calls.append(QStringLiteral("country ") + text); }
    void setRecordingDate(const QString &text) override { calls.append(QStringLiteral("date ") + text); }
    void addComment(const answers::Comment &comment) override
    {
        calls.append(QStringLiteral("comment"));
        comments.append(comment);
    }
    void showComments() override { calls.append(QStringLiteral("show")); }
};

struct ExpectedComment
{
    QString author;
    QString text;
    qint32 seconds = 0;
};

// What the request must do with an answer that parses: the calls, the comments, and the failure's message when
// it must fail.
struct Expected
{
    QStringList calls{QStringLiteral("clear")};
    QList<ExpectedComment> comments;
    std::optional<QString> failure;
};

Expected expectedReading(const fuzzing::ReferenceAnswer &answer)
{
    Expected expected;
    const QDomNode details = answer.main();
    if (details.isNull()) {
        expected.failure = fuzzing::referenceNoMainText();
        return expected;
    }
    for (const char *name : {"location", "country", "date"}) {
        const QString kind = QString::fromLatin1(name);
        const std::optional<QString> text = referenceText(referenceChild(details, QStringLiteral("recording_") + kind));
        if (!text) {
            expected.failure = QString::fromUtf16(platform::xml::notSingleTextNodeText);
            return expected;
        }
        expected.calls.append(kind + u' ' + *text);
    }
    const QDomNodeList children = referenceChild(details, QStringLiteral("comment_list")).childNodes();
    for (int i = 0; i < children.count(); ++i) {
        const QDomNode node = children.at(i);
        if (node.nodeName() != u"comment")
            continue;
        const std::optional<QString> author = referenceText(referenceChild(node, QStringLiteral("author")));
        const std::optional<QString> text = author ? referenceText(referenceChild(node, QStringLiteral("text")))
                                                   : std::nullopt;
        const std::optional<QString> time = text ? referenceText(referenceChild(node, QStringLiteral("time")))
                                                 : std::nullopt;
        if (!time) {
            expected.failure = QString::fromUtf16(platform::xml::notSingleTextNodeText);
            return expected;
        }
        const std::optional<qint32> seconds = fuzzing::referenceInt32(*time);
        if (!seconds) {
            expected.failure = fuzzing::referenceNotIntegerText(*time);
            return expected;
        }
        expected.calls.append(QStringLiteral("comment"));
        expected.comments.append({*author, *text, *seconds});
    }
    expected.calls.append(QStringLiteral("show"));
    return expected;
}

// The caption's rule: the count without the characters of code 32 or less at either end decides.
void checkCaption(const QString &count)
{
    qsizetype begin = 0, end = count.size();
    while (begin < end && count[begin].unicode() <= 32)
        ++begin;
    while (end > begin && count[end - 1].unicode() <= 32)
        --end;
    const QStringView trimmed = QStringView(count).sliced(begin, end - begin);
    const std::optional<QString> caption = commentsCaption(count);
    if (trimmed.isEmpty() || trimmed == u"0")
        FUZZ_CHECK(!caption.has_value(), *caption);
    else
        FUZZ_CHECK(caption == QStringLiteral("Comments(") + count + u')', caption.value_or(QStringLiteral("none")));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::ensureApplication();
    static fuzzing::FillRoad road;
    static const WindowRequestContext context{road.document, road.requests, road.stopFlag, road.appPath};
    road.reset();
    road.stopFlag = true;
    const QByteArray body = fuzzing::bytes(data, size);
    road.downloader.setBody(DetailsUrl, body);

    KeptComments target;
    const std::optional<QString> failure = fuzzing::failureOf([&] {
        CommentsRequest(context).run(DetailsUrl, target);
    });
    if (fuzzing::answerUnwritten(road))
        return -1;
    fuzzing::verifyRequestEnd(road);
    FUZZ_CHECK(!road.stopFlag);
    FUZZ_CHECK(road.downloader.urls() == QStringList{DetailsUrl}, road.downloader.urls().join(u", "));
    FUZZ_CHECK(target.calls.value(0) == u"clear", target.calls.join(u" | "));
    FUZZ_CHECK(target.calls.endsWith(QStringLiteral("show")) == !failure.has_value(), target.calls.join(u" | "));
    for (const answers::Comment &comment : target.comments)
        FUZZ_CHECK(comment.added.isValid() && comment.added.offsetFromUtc() == 0, comment.added.toString());

    const fuzzing::ReferenceAnswer reference(body);
    if (fuzzing::checkRefusedAlike(reference, failure)) {
        // A refused answer leaves the window as the clear left it.
        FUZZ_CHECK(target.calls == QStringList{QStringLiteral("clear")}, target.calls.join(u" | "));
    } else {
        const Expected expected = expectedReading(reference);
        FUZZ_CHECK(target.calls == expected.calls, target.calls.join(u" | ") + QStringLiteral("\nexpected ") + expected.calls.join(u" | "));
        fuzzing::checkSameFailure(failure, expected.failure);
        for (qsizetype i = 0; i < target.comments.size(); ++i) {
            const answers::Comment &got = target.comments[i];
            const ExpectedComment &want = expected.comments[i];
            FUZZ_CHECK(got.author == want.author && got.text == want.text
                           && got.added.toSecsSinceEpoch() == want.seconds,
                       QString::number(i));
        }
    }

    // The count as the answer gives it, where it gives one; the whole input otherwise.
    const QDomNode count = referenceChild(reference.main(), QStringLiteral("comment_count"));
    const std::optional<QString> countText = referenceText(count);
    checkCaption(count.isNull() || !countText ? fuzzing::text(data, size) : *countText);
    return 0;
}
