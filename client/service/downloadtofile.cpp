#include "client/service/downloadtofile.h"

namespace client::service {

bool DownloadToFile(const QString &url, const QString &fileName)
{
    using Result = platform::net::FileDownloader::Result;
    Result result = Result::Failed;
    try {
        result = service::fileDownloader().download(url, fileName);
    } catch (...) {
        return false;
    }
    if (result == Result::Stopped)
        throw TransferStopped{};
    return result == Result::Done;
}

} // namespace client::service
