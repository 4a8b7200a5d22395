#include "platform/net/transfer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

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

void watchTransfer(QNetworkReply *reply, TransferTimeout timeout, std::function<void(const TransferEnd &)> onEnd)
{
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    auto timedOut = std::make_shared<bool>(false);
    QObject::connect(timer, &QTimer::timeout, reply, [reply, timedOut] {
        *timedOut = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, timedOut, onEnd = std::move(onEnd)] {
        TransferEnd end;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        end.answered = status.isValid();
        end.status = status.toInt();
        end.finalUrl = reply->url();
        const QNetworkReply::NetworkError error = reply->error();
        if (*timedOut)
            end.errorText = QStringLiteral("The transfer timed out");
        else if (error != QNetworkReply::NoError && !(end.answered && isStatusError(error)))
            end.errorText = reply->errorString();
        reply->deleteLater();
        onEnd(end);
    });
    if (timeout.ms > 0) {
        timer->start(timeout.ms);
        if (timeout.stall)
            QObject::connect(reply, &QNetworkReply::downloadProgress, timer, [timer, ms = timeout.ms] { timer->start(ms); });
    }
}

} // namespace platform::net
