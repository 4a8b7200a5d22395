/*
 * Reads one HTTP/1.x answer from a PlainConnection in two calls made in order: readHead, then
 * readBody with the head it filled. Every reader works on the connection's pending bytes: it looks
 * at them, calls take for what it used, and calls receive for more under the shared TransferClock.
 * Framing is chosen from the status and the fields. Body bytes go through a Sink, either into a
 * BodyIntake or counted and dropped up to DropLimit. Failures are reported as false and a
 * ReadFailure text. The connection is marked reusable only after a whole body that leaves nothing
 * pending.
 */
#include "platform/net/answerreader.h"

#include "platform/net/bodyintake.h"
#include "platform/net/plainconnection.h"

#include <algorithm>
#include <cstring>

namespace platform::net {

namespace {

using Outcome = PlainConnection::Outcome;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Returns false so that callers can write "return failWith(...)".
bool failWith(ReadFailure &failure, const QString &text)
{
    failure.text = text;
    return false;
}

bool failOn(Outcome outcome, const PlainConnection &connection, ReadFailure &failure)
{
    // The flags tell a timeout apart from the peer ending the connection, and the text comes from
    // the connection.
    failure.timedOut = outcome == Outcome::TimedOut;
    failure.ended = outcome == Outcome::Closed || outcome == Outcome::Reset;
    return failWith(failure, connection.errorText());
}

// Reads one line of at most limit bytes with its end ("\n" or "\r\n", taken off); used says how many bytes it took.
bool readLine(PlainConnection &connection, TransferClock &clock, qsizetype limit, const QString &tooLong,
              QByteArray &line, qsizetype &used, ReadFailure &failure)
{
    // searched keeps bytes already scanned from being scanned again after each receive. reach caps
    // the scan at limit, so with limit 10 a newline at offset 11 is never found. Once ten bytes
    // are pending, the line fails as too long.
    qsizetype searched = 0;
    for (;;) {
        const QByteArrayView pending = connection.pending();
        const qsizetype reach = std::min(pending.size(), limit);
        const void *end =
            searched < reach ? std::memchr(pending.data() + searched, '\n', size_t(reach - searched)) : nullptr;
        if (end) {
            const qsizetype length = static_cast<const char *>(end) - pending.data();
            QByteArrayView text = pending.first(length);
            if (text.endsWith('\r'))
                text.chop(1);
            line = text.toByteArray();
            // used counts the "\n", and any "\r" before it, so callers can charge whole lines
            // against a budget.
            used = length + 1;
            connection.take(used);
            return true;
        }
        if (pending.size() >= limit)
            return failWith(failure, tooLong);
        searched = pending.size();
        if (const Outcome outcome = connection.receive(clock); outcome != Outcome::Done)
            return failOn(outcome, connection, failure);
    }
}

// "HTTP/1.x NNN reason"
bool parseStatusLine(QByteArrayView line, AnswerHead &head)
{
    // "HTTP/1.0 404 Not Found" gives 404 with http10 set. The shortest accepted line is 12 bytes
    // with no reason; anything after the code must start with a blank.
    if (line.size() < 12 || !line.startsWith("HTTP/1.") || !isDigit(line[7]) || line[8] != ' ')
        return false;
    if (line.size() > 12 && line[12] != ' ')
        return false;
    int status = 0;
    for (qsizetype i = 9; i < 12; ++i) {
        if (!isDigit(line[i]))
            return false;
        status = status * 10 + (line[i] - '0');
    }
    // Three digits cap the code at 999; below 100 is not a status.
    if (status < 100)
        return false;
    head.status = status;
    head.http10 = line[7] == '0';
    return true;
}

bool parseChunkSize(QByteArrayView line, qint64 &size)
{
    // Fifteen hex digits reach at most 2^60 - 1; a sixteenth digit fails rather than overflowing.
    // "1a ;ext" gives 26.
    constexpr qsizetype MaxDigits = 15; // no overflow
    size = 0;
    qsizetype i = 0;
    for (; i < line.size() && hexValue(line[i]) >= 0; ++i) {
        if (i == MaxDigits)
            return false;
        size = size * 16 + hexValue(line[i]);
    }
    if (i == 0)
        return false;
    while (i < line.size() && isBlank(line[i]))
        ++i;
    return i == line.size() || line[i] == ';'; // chunk extensions are ignored
}

// The items of a comma-separated field value, without surrounding blanks (empty ones included).
QList<QByteArrayView> itemsOf(QByteArrayView value)
{
    // "a, ,b" gives "a", "" and "b", and an empty value gives one empty item.
    QList<QByteArrayView> items;
    for (qsizetype from = 0;;) {
        const qsizetype comma = value.indexOf(',', from);
        items.append(value.sliced(from, (comma < 0 ? value.size() : comma) - from).trimmed());
        if (comma < 0)
            return items;
        from = comma + 1;
    }
}

enum class Framing { None, Length, Chunked, UntilClose };

bool framingOf(const AnswerHead &head, Framing &framing, qint64 &length, ReadFailure &failure)
{
    // These two statuses carry no body whatever their fields say.
    if (head.status == 204 || head.status == 304) {
        framing = Framing::None;
        return true;
    }
    const QList<QByteArray> codings = head.values("Transfer-Encoding");
    // Transfer-Encoding wins over Content-Length. The last coding decides: "gzip, chunked" is
    // chunked, and "chunked, gzip" reads to the close.
    if (!codings.isEmpty()) {
        QByteArrayView last;
        for (const QByteArray &value : codings)
            for (const QByteArrayView coding : itemsOf(value))
                if (!coding.isEmpty())
                    last = coding;
        framing = last.compare("chunked", Qt::CaseInsensitive) == 0 ? Framing::Chunked : Framing::UntilClose;
        return true;
    }
    const QList<QByteArray> lengths = head.values("Content-Length");
    if (lengths.isEmpty()) {
        framing = Framing::UntilClose;
        return true;
    }
    // Eighteen decimal digits stay below the qint64 maximum.
    constexpr qsizetype MaxDigits = 18; // no overflow
    length = -1;
    // Every Content-Length item across all its fields must agree: "10, 10" gives 10 and "10, 12"
    // fails.
    for (const QByteArray &value : lengths) {
        for (const QByteArrayView text : itemsOf(value)) {
            qint64 n = 0;
            if (text.isEmpty() || text.size() > MaxDigits)
                return failWith(failure, QStringLiteral("The answer's length is malformed"));
            for (const char c : text) {
                if (!isDigit(c))
                    return failWith(failure, QStringLiteral("The answer's length is malformed"));
                n = n * 10 + (c - '0');
            }
            if (length >= 0 && n != length)
                return failWith(failure, QStringLiteral("The answer announces two lengths"));
            length = n;
        }
    }
    if (length < 0)
        return failWith(failure, QStringLiteral("The answer's length is malformed"));
    // A zero length reads nothing, like a 204.
    framing = length == 0 ? Framing::None : Framing::Length;
    return true;
}

// Where the body's bytes go: to the intake, or counted and dropped, and given up beyond the limit.
class Sink
{
public:
    explicit Sink(BodyIntake *intake) : m_intake(intake) {}

    enum class Put { More, GiveUp, Fail };
    Put put(QByteArrayView bytes, ReadFailure &failure)
    {
        // A refusal by the intake fails the read with the intake's own text.
        if (m_intake) {
            if (m_intake->take(bytes))
                return Put::More;
            failWith(failure, m_intake->failure());
            return Put::Fail;
        }
        m_dropped += bytes.size();
        // The bytes of the piece that crosses the limit are counted before giving up.
        return m_dropped <= answer::DropLimit ? Put::More : Put::GiveUp;
    }

private:
    BodyIntake *m_intake;
    qint64 m_dropped = 0;
};

enum class Step { Whole, GaveUp, Failed };

Step stepAfter(Sink::Put put)
{
    return put == Sink::Put::GiveUp ? Step::GaveUp : Step::Failed;
}

Step readCount(PlainConnection &connection, TransferClock &clock, qint64 count, Sink &sink, const QString &cutText,
               ReadFailure &failure)
{
    while (count > 0) {
        const QByteArrayView pending = connection.pending();
        // Only receive when nothing is pending. An end before count bytes have arrived takes
        // cutText in place of the connection's text.
        if (pending.isEmpty()) {
            const Outcome outcome = connection.receive(clock);
            if (outcome == Outcome::Closed || outcome == Outcome::Reset)
                failWith(failure, cutText);
            else if (outcome != Outcome::Done)
                failOn(outcome, connection, failure);
            if (outcome != Outcome::Done)
                return Step::Failed;
            continue;
        }
        // No more than count bytes are taken, so a chunk's line end or a next answer stays
        // pending.
        const qsizetype piece = qsizetype(std::min<qint64>(pending.size(), count));
        const Sink::Put put = sink.put(pending.first(piece), failure);
        // The piece is taken even when the sink refuses it.
        connection.take(piece);
        count -= piece;
        if (put != Sink::Put::More)
            return stepAfter(put);
    }
    return Step::Whole;
}

Step readChunked(PlainConnection &connection, TransferClock &clock, Sink &sink, ReadFailure &failure)
{
    const QString tooLong = QStringLiteral("A chunk's size line is too long");
    QByteArray line;
    qsizetype used = 0;
    for (;;) {
        if (!readLine(connection, clock, answer::ChunkLineLimit, tooLong, line, used, failure))
            return Step::Failed;
        qint64 size = 0;
        if (!parseChunkSize(line, size)) {
            failWith(failure, QStringLiteral("A chunk's size is malformed"));
            return Step::Failed;
        }
        if (size == 0)
            break;
        if (const Step step = readCount(connection, clock, size, sink,
                                        QStringLiteral("The answer ended inside a chunk"), failure);
            step != Step::Whole)
            return step;
        // The data must be followed at once by a line end; any other bytes make the line
        // non-empty.
        if (!readLine(connection, clock, answer::ChunkLineLimit, tooLong, line, used, failure))
            return Step::Failed;
        if (!line.isEmpty()) {
            failWith(failure, QStringLiteral("A chunk is longer than its size"));
            return Step::Failed;
        }
    }
    // Trailer fields, which nothing here uses, up to the empty line.
    const QString tooLarge = QStringLiteral("The answer's trailer is too large");
    // Trailer lines share one HeadLimit budget. The first line gets all of it, and each line's
    // used bytes come off before the next.
    for (qsizetype budget = answer::HeadLimit;; budget -= used) {
        if (!readLine(connection, clock, budget, tooLarge, line, used, failure))
            return Step::Failed;
        if (line.isEmpty())
            return Step::Whole;
    }
}

Step readToClose(PlainConnection &connection, TransferClock &clock, Sink &sink, ReadFailure &failure)
{
    for (;;) {
        const QByteArrayView pending = connection.pending();
        if (!pending.isEmpty()) {
            const Sink::Put put = sink.put(pending, failure);
            connection.take(pending.size());
            if (put != Sink::Put::More)
                return stepAfter(put);
        }
        // Here a clean close is the body's end; a reset still fails.
        const Outcome outcome = connection.receive(clock);
        if (outcome == Outcome::Closed)
            return Step::Whole;
        if (outcome != Outcome::Done) {
            failOn(outcome, connection, failure);
            return Step::Failed;
        }
    }
}

} // namespace

QList<QByteArray> AnswerHead::values(QByteArrayView name) const
{
    QList<QByteArray> found;
    // Matching ignores case, and repeated fields give their values in arrival order.
    for (const auto &[fieldName, value] : fields)
        if (QByteArrayView(fieldName).compare(name, Qt::CaseInsensitive) == 0)
            found.append(value);
    return found;
}

bool AnswerHead::lists(QByteArrayView name, QByteArrayView token) const
{
    // "Connection: keep-alive, Close" lists "close".
    for (const QByteArray &value : values(name))
        for (const QByteArrayView item : itemsOf(value))
            if (item.compare(token, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

bool answer::readHead(PlainConnection &connection, TransferClock &clock, AnswerHead &head, ReadFailure &failure)
{
    const QString tooLarge = QStringLiteral("The answer's head is too large");
    // One budget covers every head read, the skipped informational ones included.
    qsizetype budget = HeadLimit;
    QByteArray line;
    qsizetype used = 0;
    for (bool first = true;; first = false) { // informational answers come before the final one
        // Each informational head is thrown away before the next status line.
        head = AnswerHead();
        if (!readLine(connection, clock, budget, tooLarge, line, used, failure)) {
            // This is true only if the very first status line met a closed or reset connection
            // with no byte of it pending.
            failure.nothingArrived = first && failure.ended && connection.pending().isEmpty();
            return false;
        }
        budget -= used;
        if (!parseStatusLine(line, head))
            return failWith(failure, QStringLiteral("The answer's status line is malformed"));
        for (;;) {
            if (!readLine(connection, clock, budget, tooLarge, line, used, failure))
                return false;
            budget -= used;
            if (line.isEmpty())
                break;
            // The continuation is joined to the last field with one blank; a fold before any field
            // is malformed.
            if (isBlank(line[0])) { // a value folded onto a further line
                if (head.fields.isEmpty())
                    return failWith(failure, QStringLiteral("The answer's head is malformed"));
                head.fields.last().second += ' ' + QByteArrayView(line).trimmed().toByteArray();
                continue;
            }
            const qsizetype colon = line.indexOf(':');
            if (colon < 0)
                continue; // not a field: ignored
            const QByteArrayView name = QByteArrayView(line).first(colon);
            // A blank in the name, as in "Name :", is malformed.
            if (name.isEmpty() || std::any_of(name.begin(), name.end(), isBlank))
                return failWith(failure, QStringLiteral("The answer's head is malformed"));
            head.fields.append({name.toByteArray(), QByteArrayView(line).sliced(colon + 1).trimmed().toByteArray()});
        }
        if (head.status == 101)
            return failWith(failure, QStringLiteral("The server switched protocols unasked"));
        // A status from 200 up is final; any other 1xx loops for the next head.
        if (head.status >= 200)
            return true;
    }
}

bool answer::readBody(PlainConnection &connection, TransferClock &clock, const AnswerHead &head, BodyIntake *intake,
                      bool &reusable, ReadFailure &failure)
{
    // reusable starts false, so every early return leaves the connection not reusable.
    reusable = false;
    Framing framing = Framing::None;
    qint64 length = 0;
    if (!framingOf(head, framing, length, failure))
        return false;
    Sink sink(intake);
    Step step = Step::Whole;
    switch (framing) {
    case Framing::None:
        break;
    case Framing::Length:
        // With no intake, an announced length over DropLimit is not read at all. The call
        // succeeds, and the unread bytes keep the connection from reuse.
        if (!intake && length > DropLimit)
            return true; // given up at once
        // The intake sees the announced length before any byte is read.
        if (intake && !intake->admits(length))
            return failWith(failure, intake->failure());
        step = readCount(connection, clock, length, sink, QStringLiteral("The answer ended before its announced length"),
                         failure);
        break;
    case Framing::Chunked:
        step = readChunked(connection, clock, sink, failure);
        break;
    case Framing::UntilClose:
        // A body read to the close is never reusable, and giving up still counts as success.
        return readToClose(connection, clock, sink, failure) != Step::Failed;
    }
    if (step != Step::Whole)
        return step == Step::GaveUp;
    // The answer must be HTTP/1.1 without "Connection: close", and no bytes may be pending beyond
    // the body.
    reusable = !head.http10 && !head.lists("Connection", "close") && connection.pending().isEmpty();
    return true;
}

} // namespace platform::net
