#include "platform/net/cookiestore.h"

#include <QDateTime>

#include <algorithm>
#include <vector>

namespace platform::net {

namespace {

// The domain a cookie is kept under: its domain without the leading dot that marks one for subdomains as well.
QString domainKey(const QString &domain)
{
    return domain.startsWith(u'.') ? domain.mid(1) : domain;
}

// Whether a request to host takes a cookie set for domain: with a leading dot, the host or any of its subdomains;
// without one, that host alone.
bool domainMatches(const QString &host, const QString &domain)
{
    if (!domain.startsWith(u'.'))
        return host == domain;
    return host.endsWith(domain) || QStringView(host) == QStringView(domain).mid(1);
}

// Whether a request for path takes a cookie set for cookiePath: the same path or one below it.
bool pathMatches(const QString &path, const QString &cookiePath)
{
    if (path.isEmpty() && cookiePath == u"/")
        return true;
    if (!path.startsWith(cookiePath))
        return false;
    return path.size() == cookiePath.size() || cookiePath.endsWith(u'/') || path.at(cookiePath.size()) == u'/';
}

bool hasExpired(const QNetworkCookie &cookie, const QDateTime &now)
{
    return !cookie.isSessionCookie() && cookie.expirationDate() < now;
}

} // namespace

bool CookieStore::setCookiesFromUrl(const QList<QNetworkCookie> &cookies, const QUrl &url)
{
    bool kept = false;
    for (QNetworkCookie cookie : cookies) {
        // Measured with the attributes the answer gave, before the domain and path it left out are filled in.
        if (cookie.toRawForm(QNetworkCookie::Full).size() > MaxCookieBytes)
            continue;
        cookie.normalize(url);
        if (m_rules.validateCookie(cookie, url) && insert(cookie))
            kept = true;
    }
    return kept;
}

bool CookieStore::insert(const QNetworkCookie &cookie)
{
    // An expiry in the past removes the cookie it replaces and is not kept itself.
    const bool removal = hasExpired(cookie, QDateTime::currentDateTimeUtc());
    const QString key = domainKey(cookie.domain());
    if (const auto domain = m_byDomain.find(key); domain != m_byDomain.end()) {
        QList<Kept> &kept = *domain;
        const auto same = std::find_if(kept.begin(), kept.end(),
                                       [&cookie](const Kept &k) { return k.cookie.hasSameIdentifier(cookie); });
        if (same != kept.end()) {
            if (!removal) {
                same->cookie = cookie;
                return true;
            }
            m_domainOf.erase(same->created);
            kept.erase(same);
            if (kept.isEmpty())
                m_byDomain.erase(domain);
            return false;
        }
    }
    if (removal)
        return false;

    QList<Kept> &kept = m_byDomain[key];
    kept.append({++m_lastCreated, cookie});
    m_domainOf.emplace(m_lastCreated, key);
    if (kept.size() > MaxPerDomain) {
        m_domainOf.erase(kept.first().created);
        kept.removeFirst();
    }
    if (qsizetype(m_domainOf.size()) > MaxCookies)
        dropOldest();
    return true;
}

void CookieStore::dropOldest()
{
    const auto oldest = m_domainOf.begin();
    const auto domain = m_byDomain.find(oldest->second);
    // The store's oldest cookie is the oldest of its domain.
    Q_ASSERT(domain != m_byDomain.end() && domain->first().created == oldest->first);
    domain->removeFirst();
    if (domain->isEmpty())
        m_byDomain.erase(domain);
    m_domainOf.erase(oldest);
}

QList<QNetworkCookie> CookieStore::cookiesForUrl(const QUrl &url) const
{
    const QString host = url.host();
    const QString path = url.path();
    const bool encrypted = url.scheme() == u"https";
    const QDateTime now = QDateTime::currentDateTimeUtc();

    std::vector<const Kept *> found;
    const auto takeFrom = [&](const QString &key) {
        const auto domain = m_byDomain.constFind(key);
        if (domain == m_byDomain.cend())
            return;
        // A cookie for an effective top-level domain (such as "co.uk") goes to that host alone, as the manager's
        // jar sends it; its check of the domain an answer names tells which domains those are.
        if (key != host) {
            QNetworkCookie parent;
            parent.setDomain(u'.' + key);
            if (!m_rules.validateCookie(parent, url))
                return;
        }
        for (const Kept &kept : *domain) {
            const QNetworkCookie &cookie = kept.cookie;
            if (domainMatches(host, cookie.domain()) && pathMatches(path, cookie.path()) && !hasExpired(cookie, now)
                && (encrypted || !cookie.isSecure()))
                found.push_back(&kept);
        }
    };
    // Only the host's own domain and its parents can hold cookies for it.
    takeFrom(host);
    for (qsizetype dot = host.indexOf(u'.'); dot >= 0; dot = host.indexOf(u'.', dot + 1))
        takeFrom(host.mid(dot + 1));

    std::sort(found.begin(), found.end(), [](const Kept *a, const Kept *b) {
        const qsizetype aPath = a->cookie.path().size();
        const qsizetype bPath = b->cookie.path().size();
        return aPath != bPath ? aPath > bPath : a->created < b->created;
    });
    QList<QNetworkCookie> cookies;
    cookies.reserve(qsizetype(found.size()));
    for (const Kept *kept : found)
        cookies.append(kept->cookie);
    return cookies;
}

} // namespace platform::net
