#pragma once

#include "platform/net/filedownloader.h"

#include <QByteArray>

namespace platform::net {

// The real downloader. An http URL is fetched on the caller's thread by the plain client (plainhttp.h), anything
// else (https, a host reached through a proxy, the rest of a transfer redirected there) on the layer's worker thread
// (networker.h); both keep their connections to a host open, so a list of thumbnails costs one connect, and the
// caller's thread processes none of its events meanwhile (its wait watch, if it has one, is asked once a frame and
// may stop the transfer: platform/core/blockingwait.h). The body goes straight to a temporary file beside the
// target, which replaces the target only on a final 2xx; the transfer ends at once when the body passes its bound
// or a write fails, and the temporary file goes.
class HttpFileDownloader final : public FileDownloader
{
public:
    struct Options
    {
        int stallTimeoutMs = 30000; // the transfer fails when no byte arrives for this long
        int maxRedirects = 10;
        QByteArray userAgent;       // empty: the network layer's default
        // The transfer fails when it has not ended after this long, however steadily bytes arrive: the caller's
        // thread is blocked meanwhile, and a trickling server must not hold it for as long as it likes.
        int wholeTimeoutMs = 60000;
    };

    HttpFileDownloader() = default;
    explicit HttpFileDownloader(Options options) : m_options(std::move(options)) {}

    bool downloadToFile(const QString &url, const QString &fileName, qint64 maxBytes) override;
    Result download(const QString &url, const QString &fileName, qint64 maxBytes) override;

private:
    Options m_options;
};

} // namespace platform::net
