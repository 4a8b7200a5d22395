#include "platform/net/plainhttp.h"

#include "platform/core/blockingwait.h"
#include "platform/net/answerreader.h"
#include "platform/net/bodyintake.h"
#include "platform/net/idleconnections.h"
#include "platform/net/plainconnection.h"
#include "platform/net/requesthead.h"
#include "platform/net/sharedcookies.h"
#include "platform/net/transferclock.h"

#include <QNetworkProxy>

#include <memory>

namespace platform::net {

namespace {

bool workerOnly()
{
    static const bool only = qEnvironmentVariableIntValue("KLIPORA_NET_WORKER_ONLY") != 0;
    return only;
}

bool isFollowed(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 305 || status == 307 || status == 308;
}

QByteArray connectionKey(const QUrl &url)
{
    return QUrl::toAce(url.host()) + ':' + QByteArray::number(url.port(80));
}

// Sends request on the kept connection to url's host and port, or on a new one, and reads the answer's head.
// connection is the one the answer is coming on.
bool exchange(const QUrl &url, const QByteArray &request, TransferClock &clock,
              std::unique_ptr<PlainConnection> &connection, AnswerHead &head, QString &errorText)
{
    connection = IdleConnections::take(connectionKey(url));
    bool reused = connection != nullptr;
    for (;;) {
        if (!connection) {
            connection = PlainConnection::open(url.host(), quint16(url.port(80)), clock, errorText);
            if (!connection)
                return false;
        }
        ReadFailure failure;
        const PlainConnection::Outcome sent = connection->send(request, clock);
        if (sent == PlainConnection::Outcome::Done) {
            if (answer::readHead(*connection, clock, head, failure))
                return true;
        } else {
            failure.text = connection->errorText();
            failure.nothingArrived = sent == PlainConnection::Outcome::Reset;
        }
        // Servers close idle connections when they like; one that did so just before the request is no failure
        // of the request. Only a kept connection, and only once: on a fresh one the failure is the server's.
        if (!reused || !failure.nothingArrived) {
            errorText = failure.text;
            connection.reset();
            return false;
        }
        reused = false;
        connection.reset();
    }
}

// Where a redirect from `from` leads, checked as the manager checks it.
bool redirectTarget(const QUrl &from, const QByteArray &location, int redirectsLeft, QUrl &next, QString &errorText)
{
    const QUrl target = QUrl::fromEncoded(location);
    if (!target.isValid()) {
        errorText = QStringLiteral("Unknown protocol specified");
        return false;
    }
    if (redirectsLeft <= 0) {
        errorText = QStringLiteral("Too many redirects");
        return false;
    }
    next = from.resolved(target);
    const QString scheme = next.scheme().toLower();
    if (scheme != u"http" && scheme != u"https") {
        errorText = QStringLiteral("Unknown protocol specified");
        return false;
    }
    return true;
}

} // namespace

bool isPlainHttp(const QUrl &url)
{
    if (workerOnly() || !url.isValid() || url.scheme().compare(u"http", Qt::CaseInsensitive) != 0
        || url.host().isEmpty() || !url.userInfo().isEmpty())
        return false;
    const QList<QNetworkProxy> proxies = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url));
    return !proxies.isEmpty() && proxies.first().type() == QNetworkProxy::NoProxy;
}

namespace {

PlainGetEnd carry(const QUrl &url, const PlainGetOptions &options, PlainReceiver &receiver)
{
    TransferClock clock(options.wholeTimeoutMs, options.stallTimeoutMs);
    BodyIntake intake(options.maxBodyBytes, [&receiver](QByteArrayView bytes) { return receiver.receive(bytes); });
    QUrl current = url;
    int redirectsLeft = options.maxRedirects;
    for (;;) {
        PlainGetEnd end;
        end.finalUrl = current;
        std::unique_ptr<PlainConnection> connection;
        AnswerHead head;
        if (!exchange(current, requestHead(current, options.userAgent), clock, connection, head, end.errorText))
            return end;
        SharedCookies::takeFrom(head.values("Set-Cookie"), current);
        end.answered = true;
        end.status = head.status;
        end.location = head.values("Location").value(0);
        const bool redirect = options.followRedirects && isFollowed(head.status);
        const bool wanted = !redirect && receiver.wants(head.status);

        bool reusable = false;
        ReadFailure failure;
        const bool whole = answer::readBody(*connection, clock, head, wanted ? &intake : nullptr, reusable, failure);
        if (reusable)
            IdleConnections::put(connectionKey(current), std::move(connection));
        if (!redirect || failure.timedOut || core::BlockingWait::stopped()) {
            if (!whole)
                end.errorText = failure.text;
            return end;
        }
        // A redirect's body only matters for its connection.
        QUrl next;
        if (!redirectTarget(current, end.location, redirectsLeft, next, end.errorText))
            return end;
        --redirectsLeft;
        if (!isPlainHttp(next)) {
            end.continueAt = next;
            end.redirectsLeft = redirectsLeft;
            end.wholeMsLeft = clock.wholeMsLeft();
            return end;
        }
        current = next;
    }
}

} // namespace

PlainGetEnd plainGet(const QUrl &url, const PlainGetOptions &options, PlainReceiver &receiver)
{
    const core::BlockingWait::Span waiting;
    PlainGetEnd end = carry(url, options, receiver);
    // Once told to stop, every wait of the transfer fails: whatever ended it, the stop did.
    if (core::BlockingWait::stopped()) {
        end.stopped = true;
        end.continueAt.clear();
        if (end.errorText.isEmpty())
            end.errorText = QStringLiteral("The transfer was stopped");
    }
    return end;
}

} // namespace platform::net
