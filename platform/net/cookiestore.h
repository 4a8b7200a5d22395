#pragma once

#include <QHash>
#include <QList>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QString>
#include <QUrl>

#include <map>

namespace platform::net {

// Cookies kept with the bounds a browser sets, so that a server that sets thousands of them cannot make every later
// request's Cookie field grow without end. Which cookie an answer may set and which ones go with a request (domain,
// path, expiry, secure) follow the network access manager's own jar. At most MaxPerDomain cookies share a domain
// (whether set for the host alone or for its subdomains too) and at most MaxCookies are kept in all; beyond either,
// the oldest goes first. A cookie that replaces one of the same name, domain and path keeps the old one's creation
// time, and with it its place. A cookie larger than MaxCookieBytes is ignored. Not thread-safe.
class CookieStore
{
public:
    static constexpr qsizetype MaxPerDomain = 50;
    static constexpr qsizetype MaxCookies = 3000;
    static constexpr qsizetype MaxCookieBytes = 4096; // name, value and attributes

    // Takes the cookies that an answer from url sets, as parsed from its Set-Cookie fields. True when one or more
    // of them was kept.
    bool setCookiesFromUrl(const QList<QNetworkCookie> &cookies, const QUrl &url);
    // The cookies that go with a request to url: longer paths first, and among equal ones the older first. Takes
    // time in proportion to the cookies of the url's host and its parent domains, never to the whole store.
    QList<QNetworkCookie> cookiesForUrl(const QUrl &url) const;
    qsizetype size() const { return qsizetype(m_domainOf.size()); }

private:
    struct Kept
    {
        quint64 created;
        QNetworkCookie cookie;
    };

    // The manager's jar's check of the domain a cookie is set for, reached through its protected member.
    class JarRules final : public QNetworkCookieJar
    {
    public:
        using QNetworkCookieJar::validateCookie;
    };

    bool insert(const QNetworkCookie &cookie);
    void dropOldest();

    JarRules m_rules;
    // The cookies by their domain without its leading dot, each domain's oldest first.
    QHash<QString, QList<Kept>> m_byDomain;
    // Every cookie's domain key by creation, so that the oldest is found at once.
    std::map<quint64, QString> m_domainOf;
    quint64 m_lastCreated = 0;
};

} // namespace platform::net
