#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace platform::net {

struct FetchOptions
{
    QByteArray userAgent;        // empty: the layer's default agent
    int timeoutMs = 30000;       // whole transfer; on expiry the fetch fails
    bool followRedirects = true;
    int maxRedirects = 20;
    // The body is held in memory: the most it may hold. A larger one fails the fetch as soon as it passes this
    // (before any of it is read when its announced length does).
    qint64 maxBodyBytes = 16 * 1024 * 1024;
};

struct FetchResult
{
    bool answered = false;       // an HTTP answer (a status line) arrived
    int status = 0;              // the final answer's status code; 0 when none arrived
    QByteArray body;             // the final answer's body, as received (the layer asks for no content encoding
                                 // and decodes none); on a failed transfer, the bytes that had arrived (never
                                 // more than maxBodyBytes)
    QUrl finalUrl;               // where the redirects ended
    QByteArray location;         // the final answer's Location header as sent (a redirect not followed)
    QString errorText;           // empty on a complete transfer
    bool stopped = false;        // the calling thread's wait watch stopped the transfer
};

// A GET that blocks the calling thread without processing its events: an http URL goes through the plain client
// on the calling thread (plainhttp.h), anything else through the layer's own worker thread; both keep their
// connections alive between calls. The thread's wait watch, if it has one, is asked once a frame and may stop
// the transfer (platform/core/blockingwait.h).
// Fails (answered false, errorText set) without sending anything for a URL that is not http or https.
FetchResult fetch(const QUrl &url, const FetchOptions &options = {});

// The request address for a URL held as text: the text's UTF-8 bytes with every byte <= 0x20 or >= 0x7F, and
// every '%' that is not followed by two hexadecimal digits, percent-escaped; every other byte (an escape's '%',
// '&' or '#' included) left as it stands, so the text's own escapes are sent as written.
QUrl urlFromText(const QString &text);

// True for an absolute http or https URL with a host: the only kinds this layer sends.
bool isWebUrl(const QUrl &url);

} // namespace platform::net
