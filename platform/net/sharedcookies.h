#pragma once

#include <QByteArray>
#include <QList>
#include <QUrl>

class QNetworkCookieJar;
class QObject;

namespace platform::net {

// The cookies that answers have set, kept for the process and sent back with later requests whichever way these go:
// through the network worker's manager, whose jar reads and writes them here, or through the plain client
// (plainhttp.h). When the manager carried every request its own jar held them; one store for both keeps the
// requests of either way the same, a redirect from one way to the other included. The store is bounded
// (cookiestore.h). Thread-safe.
class SharedCookies
{
public:
    // The value of the Cookie field for a request to url, as the manager writes it; empty when no cookie applies.
    static QByteArray fieldFor(const QUrl &url);
    // Takes the cookies an answer from url sets: the values of its Set-Cookie fields, in order.
    static void takeFrom(const QList<QByteArray> &setCookieValues, const QUrl &url);
    // A jar for a network access manager that keeps its cookies here; parent owns it.
    static QNetworkCookieJar *newManagerJar(QObject *parent);
};

} // namespace platform::net
