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
};

struct FetchResult
{
    bool answered = false;       // an HTTP answer (a status line) arrived
    int status = 0;              // the final answer's status code; 0 when none arrived
    QByteArray body;             // the final answer's body, as received (decoded only if the server compressed it
                                 // on its own accord: the layer asks for no encoding)
    QUrl finalUrl;               // where the redirects ended
    QString errorText;           // empty on a complete transfer
};

// A GET that blocks the calling thread without processing its events: the transfer runs on the layer's
// own worker thread, which keeps its connections alive between calls.
FetchResult fetch(const QUrl &url, const FetchOptions &options = {});

} // namespace platform::net
