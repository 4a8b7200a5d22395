#include "client/service/downloadtofile.h"

namespace client::service {

bool DownloadToFile(const QString &url, const QString &fileName)
{
    try {
        return service::fileDownloader().downloadToFile(url, fileName);
    } catch (...) {
        return false;
    }
}

} // namespace client::service
