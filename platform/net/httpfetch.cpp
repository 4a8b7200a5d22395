#include "platform/net/httpfetch.h"

#include "platform/core/blockingwait.h"
#include "platform/net/networker.h"
#include "platform/net/plainhttp.h"
#include "platform/net/transfer.h"

#include <QNetworkReply>

#include <memory>

namespace platform::net {

namespace {

FetchResult fetchThroughWorker(const QUrl &url, const FetchOptions &options)
{
    FetchResult result;
    // Filled in on the worker when the transfer ends, which may be after run() gave up on a job that threw.
    const auto ended = std::make_shared<FetchResult>();
    const NetWorker::Outcome outcome = NetWorker::run([&](QNetworkAccessManager &manager, const NetWorker::Done &done) {
        QNetworkReply *reply = startGet(manager, url, options);
        done.carriedBy(reply);
        // Taken as it arrives: a transfer that is given up is aborted, and what it had brought would go with it.
        auto body = std::make_shared<QByteArray>();
        const BodyIntake intake(options.maxBodyBytes, [body](QByteArrayView bytes) {
            body->append(bytes);
            return true;
        });
        TransferTimeout timeout;
        timeout.wholeMs = options.timeoutMs;
        watchTransfer(reply, timeout, intake, [ended, reply, body, done](const TransferEnd &end) {
            ended->answered = end.answered;
            ended->status = end.status;
            ended->finalUrl = end.finalUrl;
            ended->errorText = end.errorText;
            ended->body = std::move(*body);
            ended->location = reply->rawHeader("Location");
            done();
        });
    });
    switch (outcome) {
    case NetWorker::Outcome::Done:
        return std::move(*ended);
    case NetWorker::Outcome::NoApplication:
        result.errorText = QStringLiteral("No application object to carry the transfer");
        break;
    case NetWorker::Outcome::Threw:
        result.errorText = QStringLiteral("The transfer failed unexpectedly");
        break;
    case NetWorker::Outcome::Stopped:
        result.errorText = QStringLiteral("The transfer was stopped");
        result.stopped = true;
        break;
    }
    return result;
}

// Every answer's body, as the worker's fetch keeps it.
class BodyCollector final : public PlainReceiver
{
public:
    bool wants(int) override { return true; }
    bool receive(QByteArrayView bytes) override
    {
        body.append(bytes);
        return true;
    }
    QByteArray body;
};

} // namespace

FetchResult fetch(const QUrl &url, const FetchOptions &options)
{
    // One wait for the watch, however many legs the transfer takes.
    const core::BlockingWait::Span waiting;
    FetchResult result;
    if (!isWebUrl(url)) {
        result.errorText = QStringLiteral("Not an http or https URL");
        return result;
    }
    if (!isPlainHttp(url))
        return fetchThroughWorker(url, options);
    FetchOptions rest = options;
    QUrl continueAt;
    try {
        PlainGetOptions plain;
        plain.userAgent = options.userAgent;
        plain.followRedirects = options.followRedirects;
        plain.maxRedirects = options.maxRedirects;
        plain.wholeTimeoutMs = options.timeoutMs;
        plain.maxBodyBytes = options.maxBodyBytes;
        BodyCollector receiver;
        const PlainGetEnd end = plainGet(url, plain, receiver);
        result.stopped = end.stopped;
        result.answered = end.answered;
        result.status = end.status;
        result.finalUrl = end.finalUrl;
        result.errorText = end.errorText;
        if (end.continueAt.isEmpty()) {
            result.body = std::move(receiver.body);
            result.location = end.location;
            return result;
        }
        if (end.wholeMsLeft == 0) {
            result.errorText = QStringLiteral("The transfer timed out");
            return result;
        }
        continueAt = end.continueAt;
        rest.maxRedirects = end.redirectsLeft;
        rest.timeoutMs = end.wholeMsLeft;
    } catch (...) {
        result = FetchResult();
        result.errorText = QStringLiteral("The transfer failed unexpectedly");
        return result;
    }
    return fetchThroughWorker(continueAt, rest);
}

namespace {

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool startsEscape(const QByteArray &bytes, qsizetype at)
{
    return at + 2 < bytes.size() && isHexDigit(bytes[at + 1]) && isHexDigit(bytes[at + 2]);
}

} // namespace

QUrl urlFromText(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    QByteArray escaped;
    escaped.reserve(bytes.size());
    static constexpr char hex[] = "0123456789ABCDEF";
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // The URL parser takes one "%" that starts no escape as a sign that the whole text is unencoded and
        // escapes every "%" in it again; escaped here, it leaves the others as they are.
        if (b <= 0x20 || b >= 0x7F || (b == '%' && !startsEscape(bytes, i))) {
            escaped += '%';
            escaped += hex[b >> 4];
            escaped += hex[b & 0x0F];
        } else {
            escaped += char(b);
        }
    }
    return QUrl::fromEncoded(escaped, QUrl::TolerantMode);
}

bool isWebUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

} // namespace platform::net
