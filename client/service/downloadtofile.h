#pragma once

#include <QString>

namespace platform::net {
class FileDownloader;
}

// Downloads url into fileName: true when the resource arrived whole and is now the file, false on any failure
// (the file then left as it was). Never throws. Blocks the calling thread without processing its events.
// Every answer file and every thumbnail of the program is written through it.
bool DownloadToFile(const QString &url, const QString &fileName);

namespace service {

// The downloader behind DownloadToFile: the one installed last, or the network's.
platform::net::FileDownloader &fileDownloader();

// Puts a downloader behind DownloadToFile for as long as the object lives (tests install a recorder).
class ScopedFileDownloader
{
public:
    explicit ScopedFileDownloader(platform::net::FileDownloader &downloader);
    ~ScopedFileDownloader();
    ScopedFileDownloader(const ScopedFileDownloader &) = delete;
    ScopedFileDownloader &operator=(const ScopedFileDownloader &) = delete;

private:
    platform::net::FileDownloader *m_previous;
};

} // namespace service
