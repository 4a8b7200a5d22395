// Bytes arriving on a stand-in connection, read as request heads the way the connection reads them (take
// until it needs more or refuses), once as one piece and once in two pieces cut anywhere; the target of each
// request read as the stand-in reads its query.
// Properties: reading is bounded (it waits for more only while the buffer can still hold a head of at most
// maxHeadBytes and its end, and never takes a head larger than that or with more than maxHeaders lines); a
// taken head is removed from the buffer exactly, up to and with the first blank line; a refusal names what
// was wrong; both ways give the same requests and the same end; a query's items are its '&' segments, and
// read again after encoding them anew they are the same items.
#include "fuzz/support/fuzzcheck.h"
#include "fuzz/support/fuzzinput.h"
#include "standin/httprequest.h"
#include "standin/querystring.h"

#include <QUrl>

using standin::HttpRequest;
using standin::QueryString;
using standin::RequestHeadParser;
using Result = RequestHeadParser::Result;

namespace {

// The longest a head's end can be ("\r\n\r\n"): a buffer this much past maxHeadBytes could still end a head
// that fits, and no more.
constexpr qsizetype TerminatorSlack = 3;

struct Outcome
{
    QList<HttpRequest> requests;
    Result last = Result::NeedMore;
    QByteArray left;   // the buffer when reading stopped
};

bool same(const HttpRequest &a, const HttpRequest &b)
{
    return a.method == b.method && a.target == b.target && a.version == b.version && a.headers == b.headers;
}

void checkQuery(const QByteArray &target)
{
    const qsizetype q = target.indexOf('?');
    FUZZ_CHECK(standin::targetPath(target) == (q < 0 ? target : target.left(q)));
    const QueryString query = QueryString::fromTarget(target);
    if (q < 0) {
        FUZZ_CHECK(query.items().isEmpty());
        return;
    }
    const QList<QByteArray> segments = target.mid(q + 1).split('&');
    const qsizetype filled = std::count_if(segments.begin(), segments.end(), [](const QByteArray &s) { return !s.isEmpty(); });
    FUZZ_CHECK(query.items().size() == filled, QStringLiteral("%1 items of %2 segments").arg(query.items().size()).arg(filled));

    QByteArray again;
    for (const auto &[key, value] : query.items()) {
        FUZZ_CHECK(query.has(key), key);
        FUZZ_CHECK(!query.value(key).isNull(), key);
        again += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value) + '&';
    }
    const QueryString reread = QueryString::parse(again);
    FUZZ_CHECK(reread.items() == query.items(), QString::fromLatin1(again));
    const QString repeated = query.repeatedKey();
    if (repeated.isEmpty()) {
        // An empty key names nothing and is never reported.
        for (qsizetype i = 0; i < query.items().size(); ++i) {
            const QString &key = query.items()[i].first;
            for (qsizetype j = i + 1; j < query.items().size(); ++j)
                FUZZ_CHECK(key.isEmpty() || key != query.items()[j].first, key);
        }
    } else {
        FUZZ_CHECK(std::count_if(query.items().begin(), query.items().end(),
                                 [&](const auto &item) { return item.first == repeated; }) > 1, repeated);
    }
}

// One take, checked against the buffer as it was.
Result takeChecked(QByteArray &buffer, HttpRequest &request)
{
    const QByteArray before = buffer;
    QString error;
    const Result result = RequestHeadParser::take(buffer, request, &error);

    qsizetype skipped = 0;
    while (skipped < before.size() && (before[skipped] == '\r' || before[skipped] == '\n'))
        ++skipped;
    const QByteArray from = before.mid(skipped);
    qsizetype end = from.indexOf("\r\n\r\n");
    qsizetype terminator = 4;
    const qsizetype bare = from.indexOf("\n\n");
    if (bare >= 0 && (end < 0 || bare < end)) {
        end = bare;
        terminator = 2;
    }

    switch (result) {
    case Result::NeedMore:
        FUZZ_CHECK(end < 0, QStringLiteral("a complete head left waiting"));
        FUZZ_CHECK(buffer == from, QStringLiteral("the buffer changed while waiting"));
        FUZZ_CHECK(buffer.size() <= RequestHeadParser::maxHeadBytes + TerminatorSlack,
                   QStringLiteral("%1 bytes buffered").arg(buffer.size()));
        break;
    case Result::Complete: {
        FUZZ_CHECK(end >= 0 && end <= RequestHeadParser::maxHeadBytes, QString::number(end));
        FUZZ_CHECK(buffer == from.mid(end + terminator), QStringLiteral("the head was not removed exactly"));
        FUZZ_CHECK(request.headers.size() <= RequestHeadParser::maxHeaders);
        FUZZ_CHECK(request.version == "HTTP/1.1" || request.version == "HTTP/1.0");
        FUZZ_CHECK(request.target.startsWith('/'));
        // The request line is the head's first line, without the CR before its LF.
        const QByteArray head = from.left(end);
        QByteArray first = head.left(head.contains('\n') ? head.indexOf('\n') : head.size());
        if (first.endsWith('\r'))
            first.chop(1);
        FUZZ_CHECK(first == request.method + ' ' + request.target + ' ' + request.version, QString::fromLatin1(first));
        for (const auto &[name, value] : request.headers) {
            FUZZ_CHECK(!name.isEmpty() && !name.contains(':') && !name.contains(' '), QString::fromLatin1(name));
            FUZZ_CHECK(value == value.trimmed() && !value.contains('\n') && !value.contains('\r'));
        }
        checkQuery(request.target);
        break;
    }
    case Result::TooLarge:
    case Result::Malformed:
    case Result::BadVersion:
        FUZZ_CHECK(!error.isEmpty(), QStringLiteral("a refusal without a reason"));
        break;
    }
    // A head that fits and has ended is never refused for its size.
    if (result == Result::TooLarge && end >= 0 && end <= RequestHeadParser::maxHeadBytes)
        FUZZ_CHECK(from.left(end).count('\n') >= RequestHeadParser::maxHeaders + 1, error);
    if (result == Result::TooLarge && end < 0)
        FUZZ_CHECK(from.size() > RequestHeadParser::maxHeadBytes + TerminatorSlack,
                   QStringLiteral("refused at %1 bytes").arg(from.size()));
    return result;
}

// Takes requests off the buffer as the connection does, until it needs more or refuses.
void takeAll(QByteArray &buffer, Outcome &outcome)
{
    for (;;) {
        HttpRequest request;
        outcome.last = takeChecked(buffer, request);
        if (outcome.last != Result::Complete)
            break;
        outcome.requests << request;
    }
    outcome.left = buffer;
}

// Input: a byte count for the padding, three bytes for the cut, then the bytes sent; every byte 0x01 of them
// stands for the padding ('a' repeated), so that heads near maxHeadBytes are easy to reach.
QByteArray stream(const uint8_t *data, size_t size, qsizetype &cut)
{
    const qsizetype padding = qsizetype(data[0]) * 80;
    const qsizetype where = qsizetype(data[1]) << 16 | qsizetype(data[2]) << 8 | data[3];
    QByteArray sent = fuzzing::bytes(data + 4, size - 4);
    sent.replace('\x01', QByteArray(padding, 'a'));
    cut = where % (sent.size() + 1);
    return sent;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4)
        return 0;
    qsizetype cut = 0;
    const QByteArray sent = stream(data, size, cut);

    Outcome whole;
    QByteArray buffer = sent;
    takeAll(buffer, whole);

    Outcome pieces;
    QByteArray parts = sent.left(cut);
    takeAll(parts, pieces);
    if (pieces.last == Result::NeedMore) {
        QList<HttpRequest> earlier = pieces.requests;
        parts += sent.mid(cut);
        pieces.requests.clear();
        takeAll(parts, pieces);
        pieces.requests = earlier + pieces.requests;
    }

    FUZZ_CHECK(whole.last == pieces.last, QStringLiteral("ended with %1 in one piece, %2 in two (cut at %3)")
                                              .arg(int(whole.last)).arg(int(pieces.last)).arg(cut));
    FUZZ_CHECK(whole.requests.size() == pieces.requests.size());
    for (qsizetype i = 0; i < whole.requests.size(); ++i)
        FUZZ_CHECK(same(whole.requests[i], pieces.requests[i]), QString::number(i));
    if (whole.last == Result::NeedMore)
        FUZZ_CHECK(whole.left == pieces.left);
    return 0;
}
