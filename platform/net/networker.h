#pragma once

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace platform::net {

struct NetWorkerRun;

// The thread on which the layer's transfers run that the plain client (plainhttp.h) does not carry: https, and
// hosts reached through a proxy. It owns the network access manager, so its connections stay open between
// calls: a thousand requests to one host pay for one connect. The manager's cookies are the layer's shared ones
// (sharedcookies.h).
//
// Lifetime: created on first use and kept in a function-local holder; when the application object is destroyed
// (a post routine) the thread's event loop is quit and joined, and the manager dies on its own thread. A later
// call (a new application object, as in some tests) starts a fresh worker.
class NetWorker
{
public:
    // How a run ended.
    enum class Outcome {
        Done,          // the job called done()
        NoApplication, // nothing ran: there is no application object to carry a transfer
        Threw,         // the job threw on the worker thread before it called done()
        Stopped,       // the caller's wait watch stopped the transfer, which ended aborted
    };

    // What a job is given to tell of its transfer, from the worker thread.
    class Done
    {
    public:
        // The transfer has ended.
        void operator()() const;
        // The reply that carries the transfer: a stop of the caller's wait aborts it (its end then still comes
        // through done()).
        void carriedBy(QNetworkReply *reply) const;

    private:
        friend class NetWorker;
        explicit Done(std::shared_ptr<NetWorkerRun> run) : m_run(std::move(run)) {}
        std::shared_ptr<NetWorkerRun> m_run;
    };

    // Runs job on the worker thread with that thread's manager. The job must call done() once, from the
    // worker thread, when its transfer has ended; run() returns only then. The caller's thread waits on a
    // semaphore and processes none of its events meanwhile; when it has a wait watch (platform/core/blockingwait.h)
    // it wakes once a frame to ask it, and a stop aborts the reply the job named with carriedBy(). A job that
    // throws before it called done() is ended as if it had called it, and run() reports Threw; any later call of
    // done() (from a transfer the job had started, say) does nothing. Whatever a job's callbacks fill in after
    // run() returned must not live on the caller's stack: hold it in shared state.
    using Job = std::function<void(QNetworkAccessManager &manager, const Done &done)>;
    static Outcome run(const Job &job);

    // Stops the worker thread now (normally left to the application's end).
    static void shutdown();
};

} // namespace platform::net
