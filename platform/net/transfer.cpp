#include "platform/net/transfer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <memory>
#include <utility>

namespace platform::net {

namespace {

// Qt reports an HTTP error status as a reply error; the answer itself still arrived whole.
bool isStatusError(QNetworkReply::NetworkError error)
{
    const int code = static_cast<int>(error);
    return (code >= QNetworkReply::ContentAccessDenied && code <= QNetworkReply::UnknownContentError)
        || code == QNetworkReply::ProtocolInvalidOperationError
        || (code >= QNetworkReply::InternalServerError && code <= QNetworkReply::UnknownServerError);
}

// What the network layer reads of a reply ahead of the intake.
constexpr qint64 ReadAheadBytes = 256 * 1024;

// True when the reply's answer is a redirect that the manager follows: its body is not the one wanted.
bool isFollowedRedirect(const QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::RedirectionTargetAttribute).isValid()
        && reply->request().attribute(QNetworkRequest::RedirectPolicyAttribute).toInt()
               != QNetworkRequest::ManualRedirectPolicy;
}

} // namespace

QNetworkReply *startGet(QNetworkAccessManager &manager, const QUrl &url, const FetchOptions &options)
{
    QNetworkRequest request(url);
    request.setRawHeader("Accept-Encoding", "identity");
    if (!options.userAgent.isEmpty())
        request.setHeader(QNetworkRequest::UserAgentHeader, options.userAgent);
    if (options.followRedirects) {
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setMaximumRedirectsAllowed(options.maxRedirects);
    } else {
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    }
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    return manager.get(request);
}

void watchTransfer(QNetworkReply *reply, TransferTimeout timeout, BodyIntake intake,
                   std::function<void(const TransferEnd &)> onEnd)
{
    reply->setReadBufferSize(ReadAheadBytes);
    auto timedOut = std::make_shared<bool>(false);
    const auto giveUpAfter = [reply, timedOut](int ms) {
        auto *timer = new QTimer(reply);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, reply, [reply, timedOut] {
            *timedOut = true;
            reply->abort();
        });
        timer->start(ms);
        return timer;
    };
    // The body goes on to the intake as it arrives; once the intake has failed, reading on would only fill the
    // disk or the memory with what is thrown away.
    auto body = std::make_shared<BodyIntake>(std::move(intake));
    const auto drain = [reply, body] {
        if (!reply->isOpen() || body->failed())
            return;
        const QByteArray piece = reply->readAll();
        if (!piece.isEmpty() && !body->take(piece))
            reply->abort();
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, body] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && !isFollowedRedirect(reply) && !body->admits(length.toLongLong()))
            reply->abort();
    });
    QObject::connect(reply, &QIODevice::readyRead, reply, drain);
    // The network layer now and then reports a body that stopped short of its Content-Length as complete;
    // the byte count is the only reliable witness.
    auto progress = std::make_shared<std::pair<qint64, qint64>>(0, -1);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [progress](qint64 received, qint64 total) {
        *progress = {received, total};
    });
    QObject::connect(reply, &QNetworkReply::finished, reply,
                     [reply, timedOut, progress, body, drain, onEnd = std::move(onEnd)] {
        drain();
        TransferEnd end;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        end.answered = status.isValid();
        end.status = status.toInt();
        end.finalUrl = reply->url();
        const QNetworkReply::NetworkError error = reply->error();
        if (*timedOut)
            end.errorText = QStringLiteral("The transfer timed out");
        else if (body->failed())
            end.errorText = body->failure();
        else if (error != QNetworkReply::NoError && !(end.answered && isStatusError(error)))
            end.errorText = reply->errorString();
        else if (progress->second >= 0 && progress->first < progress->second)
            end.errorText = QStringLiteral("The answer ended before its announced length");
        reply->deleteLater();
        onEnd(end);
    });
    if (timeout.wholeMs > 0)
        giveUpAfter(timeout.wholeMs);
    if (timeout.stallMs > 0) {
        QTimer *stall = giveUpAfter(timeout.stallMs);
        QObject::connect(reply, &QNetworkReply::downloadProgress, stall, [stall, ms = timeout.stallMs] { stall->start(ms); });
    }
}

} // namespace platform::net
