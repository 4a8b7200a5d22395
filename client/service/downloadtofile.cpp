#include "client/service/downloadtofile.h"

#include "platform/net/httpdownloader.h"

namespace service {

namespace {

platform::net::FileDownloader *&installed()
{
    static platform::net::FileDownloader *downloader = nullptr;
    return downloader;
}

} // namespace

platform::net::FileDownloader &fileDownloader()
{
    static platform::net::HttpFileDownloader network;
    platform::net::FileDownloader *downloader = installed();
    return downloader ? *downloader : network;
}

ScopedFileDownloader::ScopedFileDownloader(platform::net::FileDownloader &downloader) : m_previous(installed())
{
    installed() = &downloader;
}

ScopedFileDownloader::~ScopedFileDownloader()
{
    installed() = m_previous;
}

} // namespace service

bool DownloadToFile(const QString &url, const QString &fileName)
{
    try {
        return service::fileDownloader().downloadToFile(url, fileName);
    } catch (...) {
        return false;
    }
}
