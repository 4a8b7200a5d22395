#include "platform/net/navigator.h"

#include "platform/net/httpfetch.h"
#include "platform/net/replies.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <utility>

namespace platform::net {

namespace {

QString addressText(const QUrl &url)
{
    return url.toString(QUrl::FullyEncoded);
}

} // namespace

Navigator::Navigator(QObject *parent) : QObject(parent), m_manager(new QNetworkAccessManager(this))
{
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, [this] {
        drop();
        complete(QStringLiteral("The navigation timed out"));
    });
}

Navigator::~Navigator()
{
    drop();
}

void Navigator::navigate(const QString &url)
{
    drop();
    m_timeout.stop(); // the whole navigation, redirects included, has its own time
    const quint64 serial = ++m_serial;
    m_status = 0;
    m_errorText.clear();
    m_redirects = 0;
    setLocation(url);
    setState(ReadyState::Loading);

    const QUrl address = urlFromText(url);
    if (!isWebUrl(address)) {
        // Completed on the event loop like any other navigation, so that a caller's wait sees Loading first.
        QTimer::singleShot(0, this, [this, serial] {
            if (serial == m_serial && m_state == ReadyState::Loading)
                complete(QStringLiteral("Not an http or https address"));
        });
        return;
    }

    request(address);
}

void Navigator::request(const QUrl &address, bool resent)
{
    m_resent = resent;
    QNetworkRequest request(address);
    request.setRawHeader("Accept-Encoding", "identity");
    if (!m_userAgent.isEmpty())
        request.setHeader(QNetworkRequest::UserAgentHeader, m_userAgent);
    // Redirects are followed here, at their head: whatever becomes of a redirect's body, it has already said
    // where to go.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    m_reply = m_manager->get(request);
    // No body is read here, each answer being left at its head; a reply given up holds this much of its body at
    // most until it is deleted, instead of taking in an endless one meanwhile.
    m_reply->setReadBufferSize(64 * 1024);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &Navigator::onHead);
    connect(m_reply, &QNetworkReply::finished, this, &Navigator::onFinished);
    if (m_timeoutMs > 0 && !m_timeout.isActive())
        m_timeout.start(m_timeoutMs);
}

bool Navigator::followRedirect(const QNetworkReply &reply)
{
    if (!isFollowedRedirect(reply))
        return false;
    m_status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QUrl from = reply.url();
    const QUrl target = from.resolved(QUrl::fromEncoded(reply.rawHeader("Location")));
    drop();
    if (++m_redirects > m_maxRedirects) {
        complete(QStringLiteral("Too many redirects"));
    } else if (!isWebUrl(target) || (from.scheme() == u"https" && target.scheme() != u"https")) {
        // As a browser would: never from the web to elsewhere, never from a secure address to a plain one.
        complete(QStringLiteral("Refused redirect to %1").arg(addressText(target)));
    } else {
        setLocation(addressText(target));
        request(target);
    }
    return true;
}

void Navigator::stop()
{
    if (m_state != ReadyState::Loading)
        return;
    drop();
    complete(QStringLiteral("The navigation was stopped"));
}

void Navigator::onHead()
{
    if (!m_reply || followRedirect(*m_reply))
        return;
    m_status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    setLocation(addressText(m_reply->url()));
    drop(); // the page itself is not wanted
    complete(QString());
}

void Navigator::onFinished()
{
    if (!m_reply || followRedirect(*m_reply))
        return;
    QNetworkReply &reply = *m_reply;
    m_status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The connection a request went out on may be one the server is closing that moment: the one a redirect
    // came on, whose body the server cut, say. Nothing was answered then, and the request is sent once more,
    // as a browser does; any other failure, or a second one, ends the navigation.
    if (m_status == 0 && reply.error() == QNetworkReply::RemoteHostClosedError && !m_resent) {
        const QUrl address = reply.url();
        drop();
        request(address, true);
        return;
    }
    setLocation(addressText(reply.url()));
    QString error;
    // An answer with an error status is still where the navigation ended; only a missing answer is a failure.
    if (reply.error() != QNetworkReply::NoError && m_status == 0)
        error = reply.errorString();
    drop();
    complete(error);
}

void Navigator::complete(const QString &errorText)
{
    m_timeout.stop();
    m_errorText = errorText;
    setState(ReadyState::Complete);
}

void Navigator::drop()
{
    if (!m_reply)
        return;
    discardReply(std::exchange(m_reply, nullptr), this);
}

void Navigator::setState(ReadyState state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit readyStateChanged(state);
}

void Navigator::setLocation(const QString &url)
{
    if (m_location == url)
        return;
    m_location = url;
    emit locationChanged(url);
}

} // namespace platform::net
