#pragma once

#include "client/service/downloadtofile.h"
#include "client/tfmain.h"
#include "platform/net/recordingdownloader.h"
#include "platform/ui/messagerecorder.h"

#include <QTemporaryDir>

#include <memory>
#include <optional>

using namespace client;
using namespace client::service;

// The main window in a temporary program folder (with its "Temp" folder), its downloads going to a recorder
// (unless told to use the network) and its message boxes to another. The start-up page is asked of a closed port on 127.0.0.1, and the window opens
// without a database: the boxes of start-up are dropped.
class MainWindowFixture
{
public:
    enum class Downloads { Recorded, Network };
    explicit MainWindowFixture(const QString &serviceHost = QStringLiteral("svc.test"),
                               Downloads downloads = Downloads::Recorded,
                               const QString &feedHost = QStringLiteral("feed.test"));

    TfMain &window() { return *m_window; }
    QString appPath() const { return m_dir.path() + QLatin1Char('/'); }
    QString thumbnail(int number) const { return appPath() + QStringLiteral("Temp/%1.jpg").arg(number); }

    // What the end of a request on the first document leaves, however it ended: neither of its answer files, the
    // document closed, the default cursor.
    void verifyFirstDocumentFreed();
    // "Search" back in the place of "Stop".
    void verifySearchShown();

    platform::net::RecordingFileDownloader downloader;
    platform::ui::ScopedMessageRecorder boxes;

private:
    QTemporaryDir m_dir;
    std::optional<service::ScopedFileDownloader> m_installed;
    std::unique_ptr<TfMain> m_window;
};
