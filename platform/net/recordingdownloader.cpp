/*
 * Records each call, then writes the body set for the URL (or the fallback) through QSaveFile, so
 * the file changes only on a commit; the hook runs afterwards, whatever the outcome.
 */
#include "platform/net/recordingdownloader.h"

#include <QSaveFile>

namespace platform::net {

bool RecordingFileDownloader::downloadToFile(const QString &url, const QString &fileName, qint64 maxBytes)
{
    m_urls.append(url);
    m_fileNames.append(fileName);
    m_bounds.append(maxBytes);
    bool ok = m_succeedWithoutWriting;
    if (!ok) {
        const auto found = m_bodies.constFind(url);
        if (found != m_bodies.constEnd() || m_hasFallback) {
            const QByteArray &body = found != m_bodies.constEnd() ? *found : m_fallback;
            QSaveFile file(fileName);
            // A body over the bound fails before the file is opened, so the file stays untouched.
            ok = body.size() <= maxBytes && file.open(QIODevice::WriteOnly) && file.write(body) >= 0 && file.commit();
        }
    }
    if (m_hook)
        m_hook(url);
    return ok;
}

} // namespace platform::net
