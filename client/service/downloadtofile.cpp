/*
 * Turns the current downloader's result into the bool DownloadToFile promises, mapping any
 * exception to false and a stopped transfer to TransferStopped.
 */
#include "client/service/downloadtofile.h"

namespace client::service {

bool DownloadToFile(const QString &url, const QString &fileName, qint64 maxBytes)
{
    using Result = platform::net::FileDownloader::Result;
    Result result = Result::Failed;
    try {
        result = service::fileDownloader().download(url, fileName, maxBytes);
    } catch (...) {
        return false;
    }
    if (result == Result::Stopped)
        throw TransferStopped{};
    return result == Result::Done;
}

} // namespace client::service
