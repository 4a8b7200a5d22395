#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace client::service {

// Fetches a URL synchronously into a string: the body of a "200" or "302" answer, "Status:" followed by
// the status code of any other answer, or "Status:" alone when nothing answered in time, or when the body of a
// "200" or "302" did not arrive whole (cut off, timed out, or larger than the 1 MiB a short text page may be,
// which ends its transfer there). Redirects are followed as a browser would (at most 10, never from https down
// to http); a 302 that cannot be followed answers with its own body. Raises nothing. The caller's thread waits
// without processing its messages, but for the window's wait watch (platform/ui/waitingwindow.h); a fetch the
// user stopped gives the empty text: no page.
QString GetUrlText(const QString &url);

// How long GetUrlText waits in all, redirects included: 10 seconds, or what a test sets for as long as
// this object lives.
class ScopedGetUrlTextTimeout
{
public:
    explicit ScopedGetUrlTextTimeout(int ms);
    ~ScopedGetUrlTextTimeout();
    ScopedGetUrlTextTimeout(const ScopedGetUrlTextTimeout &) = delete;
    ScopedGetUrlTextTimeout &operator=(const ScopedGetUrlTextTimeout &) = delete;

private:
    int m_previous;
};

// The URL with "http://" put in front when, in ASCII lower case, it holds "http://" nowhere.
QString ensureHttpPrefix(const QString &url);

// The body as it is read in chunks of 4095 bytes, each chunk kept up to its first NUL byte.
QByteArray keepUpToNulPerChunk(const QByteArray &body);

// Where a redirect from `from` with the Location value `location` leads: an http or https URL, relative
// ones resolved against `from`. Empty when it cannot be followed: no Location, another kind of URL, or a
// step from https down to http.
QUrl followableRedirect(const QUrl &from, const QByteArray &location);

} // namespace client::service
