#pragma once

#include "platform/net/download/status.h"

#include <QElapsedTimer>
#include <QPointer>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace platform::net::download {

// What one transfer's threads share with the downloader on the user-interface thread: the stop request and the
// byte counts, as atomics, and the reports, which reach a receiver on its own thread as queued calls. Progress
// is reported at most every progressIntervalMs and never twice before the receiver took the last report, so
// that a fast transfer cannot flood the receiver's thread.
class TransferState : public std::enable_shared_from_this<TransferState>
{
public:
    static constexpr qint64 progressIntervalMs = 50;

    // Run on the receiver's thread; never after the receiver is gone.
    struct Reports
    {
        std::function<void(qint64 done, qint64 total)> progress;
        std::function<void(Status)> status;
        std::function<void(Status, const QString &errorText)> ended;
    };

    TransferState(QObject *receiver, Reports reports);

    std::atomic<bool> stopping = false;
    void stop(); // sets stopping and wakes a reader waiting for input

    void setTotal(qint64 total);
    void addDone(qint64 bytes); // may be negative: a part that starts over takes back what it had brought
    qint64 done() const { return m_done.load(std::memory_order_relaxed); }
    qint64 total() const { return m_total.load(std::memory_order_relaxed); }

    // For a reader that follows the body while it is written (the gzip decoder). The body is done() bytes long.
    void finishInput(); // no more bytes will come
    // True as soon as the body is longer than when this was last asked (at once when it already is); false once
    // the input is finished without that, or stopping is set.
    bool waitForMoreInput();

    void reportStatus(Status status);
    void reportEnd(Status status, const QString &errorText);

    // The helpers' objects end with their threads, which the downloader may join at any moment, even while the
    // session is still starting. The session reaches a helper only inside reachHelpers, which runs touch unless
    // the helpers were released, and the downloader releases them before it joins their threads: a helper is
    // never touched once its end has begun.
    void reachHelpers(const std::function<void()> &touch);
    void releaseHelpers();

private:
    void postProgress(bool always);

    QObject *const m_receiver;
    const Reports m_reports;
    std::atomic<qint64> m_done = 0;
    std::atomic<qint64> m_total = -1;
    std::atomic<bool> m_progressWaiting = false;
    std::atomic<qint64> m_lastProgressMs = -progressIntervalMs;
    QElapsedTimer m_clock;

    std::mutex m_helpersMutex;
    bool m_helpersReleased = false; // guarded by m_helpersMutex

    std::mutex m_inputMutex;
    std::condition_variable m_inputChanged;
    bool m_inputFinished = false;   // guarded by m_inputMutex
    qint64 m_inputSeen = 0;         // the reader's alone
    std::atomic<bool> m_followed = false; // a reader waits now and then: writers wake it
};

} // namespace platform::net::download
