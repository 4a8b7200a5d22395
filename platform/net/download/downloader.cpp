/*
 * Runs one transfer at a time. start checks the address and target, builds a Session on its own
 * thread (which opens the file) and helper PartRunners on further threads, then queues
 * session->begin. Reports reach onProgress, onStatus and onEnded tagged with a serial, so those of
 * a replaced transfer are ignored. endTransfer joins every thread before busy falls, and because
 * handlers of its signals may call start again, it checks the serial after each emit.
 */
#include "platform/net/download/downloader.h"

#include "platform/core/failure.h"
#include "platform/net/download/hostthread.h"
#include "platform/net/download/partrunner.h"
#include "platform/net/download/reasons.h"
#include "platform/net/download/session.h"
#include "platform/net/download/transferstate.h"
#include "platform/net/httpfetch.h"

#include <QDir>
#include <QFileInfo>

namespace platform::net::download {

namespace {

// threadCount is clamped to 1..16 in start: a setting of 0 gives one thread, 40 gives 16.
constexpr int maxThreads = 16;

} // namespace

Downloader::Downloader(QObject *parent) : QObject(parent) {}

Downloader::~Downloader()
{
    if (m_state)
        m_state->stop();
    joinThreads();
}

QString Downloader::targetPath() const
{
    if (m_localFile.isEmpty())
        return {};
    // An absolute LocalFile ignores LocalFolder; "a.zip" with folder "/tmp" gives "/tmp/a.zip".
    if (QDir::isAbsolutePath(m_localFile) || m_localFolder.isEmpty())
        return m_localFile;
    return QDir(m_localFolder).filePath(m_localFile);
}

void Downloader::start()
{
    // The running transfer is given up on the spot: its objects end on their own threads, and its file, never
    // renamed, removes itself there. (A handler of its end report may have started yet another.)
    while (m_busy) {
        m_state->stop();
        endTransfer(Status::Terminated, QString());
    }

    const QUrl url = urlFromText(m_url);
    // refuse throws, so a failed check ends start before anything of the new transfer exists,
    // while the old one has already been stopped.
    if (!isWebUrl(url))
        refuse(reason::notWebAddress(m_url));
    const QString target = targetPath();
    if (target.isEmpty())
        refuse(reason::noFile());
    if (QFileInfo(target).isDir())
        refuse(reason::isFolder(target));

    // Each lambda captures this serial, so a report from an earlier transfer no longer matches
    // m_serial and is dropped.
    const quint64 serial = ++m_serial;
    TransferState::Reports reports;
    reports.progress = [this, serial](qint64 done, qint64 total) { onProgress(serial, done, total); };
    reports.status = [this, serial](Status status) { onStatus(serial, status); };
    reports.ended = [this, serial](Status status, const QString &errorText) { onEnded(serial, status, errorText); };
    auto state = std::make_shared<TransferState>(this, std::move(reports));

    SessionConfig config{url, QFileInfo(target).absoluteFilePath(), m_settings};
    const int threads = qBound(1, m_settings.threadCount, maxThreads);
    // The session creates the file as it is built, so a file that cannot be made fails this call.
    auto first = std::make_unique<HostThread<Session>>([config, state] { return std::make_unique<Session>(config, state); });
    Session *session = first->startAndWait();
    if (const QString error = session->openError(); !error.isEmpty()) {
        // It is not yet in m_threads, so joinThreads would never reach it.
        first.reset();
        refuse(error);
    }
    m_threads.push_back(std::move(first));
    QList<PartRunner *> helpers;
    for (int i = 1; i < threads; ++i) {
        auto thread = std::make_unique<HostThread<PartRunner>>([] { return std::make_unique<PartRunner>(); });
        helpers.append(thread->startAndWait());
        m_threads.push_back(std::move(thread));
    }
    // State and session are stored only after every thread has started, so a failed open leaves
    // m_state null, as the join before left it.
    m_state = state;
    m_session = session;
    // Queued to run on the session's thread with the helpers' pointers; start returns without
    // waiting for it.
    QMetaObject::invokeMethod(session, [session, helpers] { session->begin(helpers); }, Qt::QueuedConnection);

    m_busy = true;
    setErrorText(QString());
    m_done = 0;
    m_total = -1;
    emit busyChanged(true);
    setStatus(Status::Process);
    emit progress(m_done, m_total);
}

void Downloader::stop()
{
    if (!m_busy)
        return;
    m_state->stop();
    QMetaObject::invokeMethod(m_session, &Session::stop, Qt::QueuedConnection);
}

void Downloader::onProgress(quint64 serial, qint64 done, qint64 total)
{
    if (serial != m_serial || !m_busy)
        return;
    m_done = done;
    m_total = total;
    emit progress(done, total);
}

void Downloader::onStatus(quint64 serial, Status status)
{
    if (serial != m_serial || !m_busy)
        return;
    setStatus(status);
}

void Downloader::onEnded(quint64 serial, Status status, const QString &errorText)
{
    if (serial == m_serial && m_busy)
        endTransfer(status, errorText);
}

void Downloader::endTransfer(Status status, const QString &errorText)
{
    // Read before joinThreads, which resets m_state.
    m_done = m_state->done();
    m_total = m_state->total();
    joinThreads();
    m_busy = false;
    // A handler of these may start the next transfer: the ones after it are then not this transfer's to send.
    const quint64 serial = m_serial;
    setErrorText(errorText);
    if (serial != m_serial)
        return;
    emit progress(m_done, m_total);
    if (serial != m_serial)
        return;
    setStatus(status);
    if (serial != m_serial)
        return;
    emit busyChanged(false);
}

void Downloader::joinThreads()
{
    if (m_state)
        m_state->releaseHelpers();
    m_session = nullptr;
    m_state.reset();
    // The helpers first: they write into the file that the session's thread closes when it ends.
    for (auto thread = m_threads.rbegin(); thread != m_threads.rend(); ++thread) {
        (*thread)->quit();
        (*thread)->wait();
    }
    m_threads.clear();
}

void Downloader::setStatus(Status status)
{
    // An unchanged value sends no signal, so an empty error text on a fresh start stays silent.
    if (m_status == status)
        return;
    m_status = status;
    emit statusChanged(status);
}

void Downloader::setErrorText(const QString &errorText)
{
    if (m_errorText == errorText)
        return;
    m_errorText = errorText;
    emit errorTextChanged(errorText);
}

// Error text and Failed status are set before throwing, so they are already visible to whoever
// catches the Failure.
void Downloader::refuse(const QString &errorText)
{
    setErrorText(errorText);
    setStatus(Status::Failed);
    throw platform::core::Failure(errorText);
}

} // namespace platform::net::download
