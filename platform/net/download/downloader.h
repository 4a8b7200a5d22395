#pragma once

#include "platform/net/download/settings.h"
#include "platform/net/download/status.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QThread;

namespace platform::net::download {

class Session;
class TransferState;

// The multi-threaded file downloader: fetches URL into LocalFile in the background and reports its progress
// and status to the thread it lives on (the user-interface thread) as signals.
//
// When the server serves ranges of a body whose length it tells, and sends it without content encoding, the
// body is fetched as ThreadCount ranges on as many threads at once, each written at its own offset; otherwise
// as one stream. A try that fails for the connection's sake is made again after ReconnectAfter, resumed with a
// range where the server serves them; TimeOut is the time without a byte after which a try is given up, never
// a limit on a whole transfer. A gzip-encoded body is decoded into the file, and fails when it decodes to far more
// than it came in (gunzipfile.h). An answer other than 2xx fails the transfer, and its body is never written. The
// bytes go to a temporary file beside the target, which replaces the target only when the transfer has succeeded:
// nothing incomplete is ever found under the target's name. That file takes the disk of the bytes that arrived,
// never more: a declared length is not reserved, but one that does not fit fails the transfer before its first
// byte.
//
// One transfer runs at a time. Settings changed while it runs apply to the next one.
class Downloader : public QObject
{
    Q_OBJECT

public:
    explicit Downloader(QObject *parent = nullptr);
    // Stops a running transfer and joins its threads; the target is left as it was.
    ~Downloader() override;

    const Settings &settings() const { return m_settings; }
    void setSettings(const Settings &settings) { m_settings = settings; }
    int threadCount() const { return m_settings.threadCount; }
    void setThreadCount(int count) { m_settings.threadCount = count; }
    int batchSize() const { return m_settings.batchSize; }
    void setBatchSize(int bytes) { m_settings.batchSize = bytes; }
    QString internetAgent() const { return m_settings.internetAgent; }
    void setInternetAgent(const QString &agent) { m_settings.internetAgent = agent; }
    int tryCount() const { return m_settings.tryCount; }
    void setTryCount(int count) { m_settings.tryCount = count; }
    int timeOut() const { return m_settings.timeOut; }
    void setTimeOut(int ms) { m_settings.timeOut = ms; }
    int reconnectAfter() const { return m_settings.reconnectAfter; }
    void setReconnectAfter(int ms) { m_settings.reconnectAfter = ms; }

    QString url() const { return m_url; }
    void setUrl(const QString &url) { m_url = url; }
    QString localFolder() const { return m_localFolder; }
    void setLocalFolder(const QString &folder) { m_localFolder = folder; }
    QString localFile() const { return m_localFile; }
    void setLocalFile(const QString &file) { m_localFile = file; }

    // The file a transfer writes: LocalFile, taken within LocalFolder when it is a relative name.
    QString targetPath() const;

    // Starts a transfer of URL into the target and returns at once. A transfer still running is stopped first,
    // and its threads joined. Throws platform::core::Failure, with the status Failed, when URL is no http or https
    // address, when there is no file name, or when the file cannot be created beside the target.
    void start();
    // Asks the running transfer to stop and returns at once; busy falls, with the status Terminated, once its
    // threads have ended and its file is removed.
    void stop();
    // From start() until the transfer's threads have ended and its file is closed.
    bool isBusy() const { return m_busy; }

    Status status() const { return m_status; }
    // Why the last transfer failed, in words for the user (see reasons.h); empty otherwise, and from the next start.
    QString errorText() const { return m_errorText; }
    qint64 bytesProceed() const { return m_done; }
    qint64 totalBytes() const { return m_total; } // -1 while not known

signals:
    // The item is the file being fetched, the total all of the transfer; a transfer has one file, so both
    // run alike.
    void progress(qint64 bytesProceed, qint64 totalBytes);
    void statusChanged(platform::net::download::Status status);
    // Before the status it comes with: Failed, or Process when a start clears it.
    void errorTextChanged(const QString &errorText);
    void busyChanged(bool busy);

private:
    void onProgress(quint64 serial, qint64 done, qint64 total);
    void onStatus(quint64 serial, Status status);
    void onEnded(quint64 serial, Status status, const QString &errorText);
    void endTransfer(Status status, const QString &errorText);
    void joinThreads();
    void setStatus(Status status);
    void setErrorText(const QString &errorText);
    [[noreturn]] void refuse(const QString &errorText);

    Settings m_settings;
    QString m_url;
    QString m_localFolder;
    QString m_localFile;

    bool m_busy = false;
    Status m_status = Status::Unknown;
    QString m_errorText;
    qint64 m_done = 0;
    qint64 m_total = -1;

    quint64 m_serial = 0; // tells the running transfer's reports from a stopped one's
    std::shared_ptr<TransferState> m_state;
    Session *m_session = nullptr;              // lives on m_threads.front() until it is joined
    std::vector<std::unique_ptr<QThread>> m_threads; // the session's first, then the helpers'
};

} // namespace platform::net::download
