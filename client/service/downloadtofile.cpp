#include "client/service/downloadtofile.h"

namespace client::service {

bool DownloadToFile(const QString &url, const QString &fileName, qint64 maxBytes)
{
    try {
        return service::fileDownloader().downloadToFile(url, fileName, maxBytes);
    } catch (...) {
        return false;
    }
}

} // namespace client::service
