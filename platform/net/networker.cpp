#include "platform/net/networker.h"

#include "platform/core/blockingwait.h"
#include "platform/net/sharedcookies.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QReadWriteLock>
#include <QSemaphore>
#include <QThread>

#include <atomic>
#include <memory>

namespace platform::net {

namespace {

// The worker's thread: the manager and the object that receives jobs are made inside run(), so both live on it
// and are destroyed on it when its loop ends.
class WorkerThread final : public QThread
{
public:
    WorkerThread() { setObjectName(QStringLiteral("platform-net")); }

    // Valid once started() returned.
    QObject *receiver() const { return m_receiver; }
    QNetworkAccessManager *manager() const { return m_manager; }

    void startAndWait()
    {
        start();
        m_ready.acquire();
    }

protected:
    void run() override
    {
        QNetworkAccessManager manager;
        manager.setCookieJar(SharedCookies::newManagerJar(&manager));
        QObject receiver;
        m_manager = &manager;
        m_receiver = &receiver;
        m_ready.release();
        exec();
        m_receiver = nullptr;
        m_manager = nullptr;
    }

private:
    QSemaphore m_ready;
    QObject *m_receiver = nullptr;
    QNetworkAccessManager *m_manager = nullptr;
};

class Holder
{
public:
    ~Holder() { stop(); }

    // The running worker, started on demand. Returns null when no job can run (no application object).
    WorkerThread *worker()
    {
        QMutexLocker lock(&m_mutex);
        if (!m_thread) {
            if (!QCoreApplication::instance())
                return nullptr;
            m_thread = std::make_unique<WorkerThread>();
            m_thread->startAndWait();
            // Run from the application object's destructor, before static destruction; registered once.
            qRemovePostRoutine(&NetWorker::shutdown);
            qAddPostRoutine(&NetWorker::shutdown);
        }
        return m_thread.get();
    }

    void stop()
    {
        QWriteLocker jobsDone(&m_jobs);
        std::unique_ptr<WorkerThread> thread;
        {
            QMutexLocker lock(&m_mutex);
            thread = std::move(m_thread);
        }
        if (thread) {
            thread->quit();
            thread->wait();
        }
    }

    // Read-held while a job runs, so that stop() cannot pull the thread away from under a waiting caller.
    QReadWriteLock &jobs() { return m_jobs; }

private:
    QMutex m_mutex;
    QReadWriteLock m_jobs;
    std::unique_ptr<WorkerThread> m_thread;
};

Holder &holder()
{
    static Holder instance;
    return instance;
}

} // namespace

// What a caller and the job it waits for share. The first end releases the caller; later ones do nothing.
struct NetWorkerRun
{
    void end(bool failed)
    {
        if (ended.exchange(true))
            return;
        threw = failed; // read by the caller only after the release below
        finished.release();
    }

    // On the worker: the caller was told to stop. A reply that has not finished is aborted; its end still
    // comes through done().
    void stop()
    {
        stopRequested = true;
        if (reply && !reply->isFinished()) {
            aborted = true; // before abort(), which may end the transfer at once
            reply->abort();
        }
    }

    QSemaphore finished;
    std::atomic<bool> ended = false;
    bool threw = false;
    // Touched on the worker only; the caller reads aborted after the release of finished.
    QPointer<QNetworkReply> reply;
    bool stopRequested = false;
    bool aborted = false;
};

void NetWorker::Done::operator()() const
{
    m_run->end(false);
}

void NetWorker::Done::carriedBy(QNetworkReply *reply) const
{
    m_run->reply = reply;
    if (m_run->stopRequested) // named after the stop came: aborted once the job has connected its reply
        QMetaObject::invokeMethod(reply, [run = m_run] { run->stop(); }, Qt::QueuedConnection);
}

NetWorker::Outcome NetWorker::run(const Job &job)
{
    Holder &h = holder();
    QReadLocker running(&h.jobs());
    WorkerThread *thread = h.worker();
    if (!thread)
        return Outcome::NoApplication;
    if (QThread::currentThread() == thread) {
        qFatal("platform::net: a blocking transfer was started on the network worker itself");
    }
    const core::BlockingWait::Span waiting;
    // Shared with the worker, which may still hold done() after the caller has returned.
    const auto state = std::make_shared<NetWorkerRun>();
    const Done done(state);
    QMetaObject::invokeMethod(
        thread->receiver(),
        [job, done, state, thread] {
            // Nothing may leave the worker's event loop, and the caller must never wait for a done() that a
            // throwing job will not call.
            try {
                job(*thread->manager(), done);
            } catch (...) {
                state->end(true);
            }
        },
        Qt::QueuedConnection);
    // A watched caller wakes once a frame to ask its watch; once told to stop, it has the worker abort the
    // transfer and waits for its end, which the abort brings at once.
    bool stopSent = false;
    while (!stopSent && core::BlockingWait::watched()) {
        if (state->finished.tryAcquire(1, core::BlockingWait::sliceMs(-1)))
            return state->threw ? Outcome::Threw : Outcome::Done;
        if (core::BlockingWait::stopAsked()) {
            stopSent = true;
            QMetaObject::invokeMethod(thread->receiver(), [state] { state->stop(); }, Qt::QueuedConnection);
        }
    }
    state->finished.acquire();
    if (state->threw)
        return Outcome::Threw;
    return state->aborted ? Outcome::Stopped : Outcome::Done;
}

void NetWorker::shutdown()
{
    holder().stop();
}

} // namespace platform::net
