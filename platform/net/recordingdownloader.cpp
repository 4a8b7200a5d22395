#include "platform/net/recordingdownloader.h"

#include <QSaveFile>

namespace platform::net {

bool RecordingFileDownloader::downloadToFile(const QString &url, const QString &fileName)
{
    m_urls.append(url);
    m_fileNames.append(fileName);
    bool ok = m_succeedWithoutWriting;
    if (!ok) {
        const auto found = m_bodies.constFind(url);
        if (found != m_bodies.constEnd() || m_hasFallback) {
            QSaveFile file(fileName);
            ok = file.open(QIODevice::WriteOnly)
                && file.write(found != m_bodies.constEnd() ? *found : m_fallback) >= 0 && file.commit();
        }
    }
    if (m_hook)
        m_hook(url);
    return ok;
}

} // namespace platform::net
