#pragma once

#include "platform/net/filedownloader.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QStringList>

#include <functional>

namespace platform::net {

// A downloader for tests: records every URL as given, with its file and its bound, and writes the body set for it.
// A URL without a body fails (false, the file untouched) unless a fallback body is set, as does a body larger
// than the bound.
class RecordingFileDownloader final : public FileDownloader
{
public:
    void setBody(const QString &url, const QByteArray &body) { m_bodies.insert(url, body); }
    void setFallbackBody(const QByteArray &body) { m_fallback = body; m_hasFallback = true; }
    // Reports success for every URL without writing anything.
    void setSucceedWithoutWriting(bool on) { m_succeedWithoutWriting = on; }
    // Called after each recorded download, before it returns (tests use it to act "during" a request).
    void setOnDownload(std::function<void(const QString &url)> hook) { m_hook = std::move(hook); }

    const QStringList &urls() const { return m_urls; }
    const QStringList &fileNames() const { return m_fileNames; }
    const QList<qint64> &bounds() const { return m_bounds; }
    void clearRecord()
    {
        m_urls.clear();
        m_fileNames.clear();
        m_bounds.clear();
    }

    bool downloadToFile(const QString &url, const QString &fileName, qint64 maxBytes) override;

private:
    QHash<QString, QByteArray> m_bodies;
    QByteArray m_fallback;
    bool m_hasFallback = false;
    bool m_succeedWithoutWriting = false;
    std::function<void(const QString &)> m_hook;
    QStringList m_urls;
    QStringList m_fileNames;
    QList<qint64> m_bounds;
};

} // namespace platform::net
