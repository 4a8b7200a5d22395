/*
 * Parses an HTTP/1.0 or 1.1 request head off the front of a byte buffer, and answers header and
 * keep-alive questions about the result. take skips blank lines and finds the head's end. It
 * checks the head's size and line count, then checks the request line and each header before
 * filling the request.
 */
#include "standin/httprequest.h"

namespace standin {

QByteArray HttpRequest::header(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

bool HttpRequest::keepAlive() const
{
    const QList<QByteArray> options = header("Connection").toLower().split(',');
    const auto has = [&](const QByteArray &option) {
        for (const QByteArray &o : options) {
            if (o.trimmed() == option)
                return true;
        }
        return false;
    };
    // HTTP/1.1 stays open unless a Connection option reads close. Any other version stays open
    // only when one reads keep-alive. Options are lowercased and trimmed before the comparison, so
    // "Keep-Alive, TE" counts.
    return version == "HTTP/1.1" ? !has("close") : has("keep-alive");
}

namespace {

bool isToken(const QByteArray &text)
{
    if (text.isEmpty())
        return false;
    for (char c : text) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                        || QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
        if (!ok)
            return false;
    }
    return true;
}

bool hasControl(const QByteArray &text)
{
    for (char c : text) {
        // Tab is the only byte below 0x20 that a target or header value may hold.
        if ((unsigned char)c < 0x20 && c != '\t')
            return true;
        if (c == 0x7F)
            return true;
    }
    return false;
}

} // namespace

RequestHeadParser::Result RequestHeadParser::take(QByteArray &buffer, HttpRequest &request, QString *error)
{
    // Empty lines before a request line are allowed and skipped.
    qsizetype start = 0;
    while (start < buffer.size() && (buffer.at(start) == '\r' || buffer.at(start) == '\n'))
        ++start;
    buffer.remove(0, start);

    // The head ends at the earlier of a CRLF blank line or a bare LF one. For "GET / HTTP/1.1\n\n"
    // end is 14, and two terminator bytes are dropped.
    qsizetype end = buffer.indexOf("\r\n\r\n");
    qsizetype terminator = 4;
    const qsizetype bare = buffer.indexOf("\n\n");
    if (bare >= 0 && (end < 0 || bare < end)) {
        end = bare;
        terminator = 2;
    }
    if (end < 0) {
        // A head of maxHeadBytes may have come with part of its end only: wait for the rest of that end.
        if (buffer.size() > maxHeadBytes + 3) {
            *error = QStringLiteral("request head larger than %1 bytes").arg(maxHeadBytes);
            return Result::TooLarge;
        }
        return Result::NeedMore;
    }
    if (end > maxHeadBytes) {
        *error = QStringLiteral("request head larger than %1 bytes").arg(maxHeadBytes);
        return Result::TooLarge;
    }

    const QByteArray head = buffer.left(end);
    // From here on the head is consumed whatever the result, so a Malformed or BadVersion head is
    // not parsed again.
    buffer.remove(0, end + terminator);

    QList<QByteArray> lines = head.split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    // The first line is the request line, so only the lines after it count as headers.
    if (lines.size() - 1 > maxHeaders) {
        *error = QStringLiteral("more than %1 header lines").arg(maxHeaders);
        return Result::TooLarge;
    }

    const QList<QByteArray> parts = lines.first().split(' ');
    // Splitting on single spaces means a doubled space gives more than three parts and is refused.
    if (parts.size() != 3 || !isToken(parts.at(0)) || !parts.at(1).startsWith('/') || hasControl(parts.at(1))) {
        *error = QStringLiteral("malformed request line");
        return Result::Malformed;
    }
    request = HttpRequest();
    request.method = parts.at(0);
    request.target = parts.at(1);
    request.version = parts.at(2);
    if (request.version != "HTTP/1.1" && request.version != "HTTP/1.0") {
        *error = QStringLiteral("unsupported protocol version");
        return Result::BadVersion;
    }
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        const qsizetype colon = line.indexOf(':');
        // A colon at position zero means an empty name, refused like a name with non-token bytes.
        if (colon <= 0 || !isToken(line.left(colon)) || hasControl(line.mid(colon + 1))) {
            *error = QStringLiteral("malformed header line");
            return Result::Malformed;
        }
        request.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
    }
    return Result::Complete;
}

} // namespace standin
