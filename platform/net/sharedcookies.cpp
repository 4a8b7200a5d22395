/*
 * Keeps one cookie store for the whole process, guarded by one mutex, that two kinds of client
 * share. The manager's jar forwards each read and write to it, and the plain client uses fieldFor
 * and takeFrom on the same store, so a cookie set through one way is sent through the other. The
 * store is created on first use from whichever thread asks first.
 */
#include "platform/net/sharedcookies.h"

#include "platform/net/cookiestore.h"

#include <QMutex>
#include <QMutexLocker>
#include <QNetworkCookie>
#include <QNetworkCookieJar>

namespace platform::net {

namespace {

struct Store
{
    QMutex mutex;
    CookieStore cookies;
};

Store &store()
{
    static Store instance;
    return instance;
}

class ManagerJar final : public QNetworkCookieJar
{
public:
    explicit ManagerJar(QObject *parent) : QNetworkCookieJar(parent) {}

    QList<QNetworkCookie> cookiesForUrl(const QUrl &url) const override
    {
        Store &s = store();
        const QMutexLocker lock(&s.mutex);
        // The list is returned by value while the lock is held, so the caller never touches the
        // store unlocked.
        return s.cookies.cookiesForUrl(url);
    }

    bool setCookiesFromUrl(const QList<QNetworkCookie> &cookies, const QUrl &url) override
    {
        Store &s = store();
        const QMutexLocker lock(&s.mutex);
        return s.cookies.setCookiesFromUrl(cookies, url);
    }
};

} // namespace

QByteArray SharedCookies::fieldFor(const QUrl &url)
{
    QList<QNetworkCookie> cookies;
    {
        Store &s = store();
        const QMutexLocker lock(&s.mutex);
        // Only the copy is taken under the lock; the field is built after the lock is released.
        cookies = s.cookies.cookiesForUrl(url);
    }
    QByteArray field;
    for (const QNetworkCookie &cookie : cookies) {
        if (!field.isEmpty())
            field += "; ";
        // Attributes are left out: cookies a=1 and b=2 give "a=1; b=2".
        field += cookie.toRawForm(QNetworkCookie::NameAndValueOnly);
    }
    return field;
}

void SharedCookies::takeFrom(const QList<QByteArray> &setCookieValues, const QUrl &url)
{
    if (setCookieValues.isEmpty())
        return;
    // Joining with newlines lets one call parse every Set-Cookie value in order.
    const QList<QNetworkCookie> cookies = QNetworkCookie::parseCookies(setCookieValues.join('\n'));
    // Nothing that parses leaves the store unchanged, with no lock taken.
    if (cookies.isEmpty())
        return;
    Store &s = store();
    const QMutexLocker lock(&s.mutex);
    s.cookies.setCookiesFromUrl(cookies, url);
}

QNetworkCookieJar *SharedCookies::newManagerJar(QObject *parent)
{
    return new ManagerJar(parent);
}

} // namespace platform::net
