#pragma once

#include "platform/core/replaceable.h"
#include "platform/net/filedownloader.h"
#include "platform/net/httpdownloader.h"

#include <QString>

namespace client::service {

// Thrown by DownloadToFile when the user stopped its transfer ("Stop", or closing the window, while it waited):
// the request it belongs to ends there as a stop ends it, quietly, with StopFlag set; caught where that request
// began.
struct TransferStopped
{
};

// Downloads url into fileName: true when the resource arrived whole and is now the file, false on any failure
// (the file then left as it was). Throws nothing but TransferStopped (the file then left as it was too). Blocks
// the calling thread without processing its events, but for the window's wait watch (platform/ui/waitingwindow.h).
// Every answer file and every thumbnail of the program is written through it, each with its bound: a body of
// more than maxBytes fails as soon as it passes it, and so does one whose write fails, with nothing of it left.
bool DownloadToFile(const QString &url, const QString &fileName, qint64 maxBytes);

using ReplaceableFileDownloader =
    platform::core::Replaceable<platform::net::FileDownloader, platform::net::HttpFileDownloader>;

// The downloader behind DownloadToFile: the one installed last, or the network's.
inline platform::net::FileDownloader &fileDownloader()
{
    return ReplaceableFileDownloader::current();
}

// Puts a downloader behind DownloadToFile for as long as the object lives (tests install a recorder).
using ScopedFileDownloader = ReplaceableFileDownloader::Scope;

} // namespace client::service
