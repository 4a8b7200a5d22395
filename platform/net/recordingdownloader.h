#pragma once

#include "platform/net/filedownloader.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>

#include <functional>

namespace platform::net {

// A downloader for tests: records every URL as given and writes the body set for it. A URL without a body fails
// (false, the file untouched) unless a fallback body is set.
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
    void clearRecord() { m_urls.clear(); m_fileNames.clear(); }

    bool downloadToFile(const QString &url, const QString &fileName) override;

private:
    QHash<QString, QByteArray> m_bodies;
    QByteArray m_fallback;
    bool m_hasFallback = false;
    bool m_succeedWithoutWriting = false;
    std::function<void(const QString &)> m_hook;
    QStringList m_urls;
    QStringList m_fileNames;
};

} // namespace platform::net
