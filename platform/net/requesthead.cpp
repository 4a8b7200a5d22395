/*
 * Builds the bytes of a GET request head from the URL, the caller's agent and the cookies shared
 * with the manager, with the fields in a fixed order and an empty line at the end.
 */
#include "platform/net/requesthead.h"

#include "platform/net/sharedcookies.h"

#include <QHostAddress>
#include <QLocale>

namespace platform::net {

namespace {

QByteArray target(const QUrl &url)
{
    QUrl::FormattingOptions format = QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment
        | QUrl::FullyEncoded;
    QUrl copy = url;
    if (copy.path().isEmpty())
        copy.setPath(QStringLiteral("/"));
    else
        format |= QUrl::NormalizePathSegments;
    return copy.toEncoded(format);
}

QByteArray hostField(const QUrl &url)
{
    const QString host = url.host();
    QByteArray field;
    QHostAddress address;
    // A name is sent in its ASCII (punycode) form, and an IPv6 literal is bracketed, as in
    // "[::1]"; the port is added only when the URL names one.
    if (!address.setAddress(host))
        field = QUrl::toAce(host);
    else if (address.protocol() == QAbstractSocket::IPv6Protocol)
        field = '[' + host.toLatin1() + ']';
    else
        field = host.toLatin1();
    if (url.port() != -1)
        field += ':' + QByteArray::number(url.port());
    return field;
}

// Some servers refuse requests without it; the manager always sends one, from the system's locale.
QByteArray acceptLanguage()
{
    const QString locale = QLocale::system().name().replace(u'_', u'-');
    // For example, de_DE gives "de-DE,en,*" and en_US gives "en-US,*".
    if (locale == u"C")
        return QByteArrayLiteral("en,*");
    if (locale.startsWith(u"en-"))
        return locale.toLatin1() + ",*";
    return locale.toLatin1() + ",en,*";
}

} // namespace

QByteArray requestHead(const QUrl &url, const QByteArray &userAgent)
{
    QByteArray head;
    head.reserve(512);
    head += "GET " + target(url) + " HTTP/1.1\r\n";
    head += "Host: " + hostField(url) + "\r\n";
    head += "Cache-Control: no-cache\r\nPragma: no-cache\r\nAccept-Encoding: identity\r\n";
    if (!userAgent.isEmpty())
        head += "User-Agent: " + userAgent + "\r\n";
    if (const QByteArray cookies = SharedCookies::fieldFor(url); !cookies.isEmpty())
        head += "Cookie: " + cookies + "\r\n";
    head += "Connection: Keep-Alive\r\nAccept-Language: " + acceptLanguage() + "\r\n";
    // Without a caller's agent, a default agent follows the other fields.
    if (userAgent.isEmpty())
        head += "User-Agent: Mozilla/5.0\r\n";
    head += "\r\n";
    return head;
}

} // namespace platform::net
