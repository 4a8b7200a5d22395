#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

namespace platform::core {

// What a thread's blocking calls tell while they wait: the network layer's transfers block the thread that asks
// for them and process none of its events, so the thread may install a watch that they call about once a frame
// while they wait (the window's, which repaints the window and hears the user's "Stop").
class WaitWatch
{
public:
    virtual ~WaitWatch() = default;

    // The thread's outermost blocking call has waited a frame and goes on waiting.
    virtual void waitBegins() = 0;
    // Called about once a frame from then on: true when the call is to end its transfer now.
    virtual bool stopAsked() = 0;
    // That call returns; only after waitBegins().
    virtual void waitEnds() = 0;
};

// The blocking calls' side. A call marks itself with a Span for as long as it blocks; each of its waits lasts at
// most sliceMs() and asks stopAsked() when it wakes, which calls the watch once a frame has passed since it was
// last called. Without a watch (other threads, tests of the network layer alone) the waits are as long as their
// own limits and nothing is asked.
//
// A stop holds for the whole outermost call: once told, every wait of it ends at once. The watch is never called
// from inside itself: a blocking call that its own work starts is no watched wait.
class BlockingWait
{
public:
    static constexpr int frameMs = 16;

    class Span
    {
    public:
        Span()
        {
            ThreadState &s = state();
            if (s.depth++ == 0) {
                s.stopped = false;
                s.begun = false;
                s.lastAsked = Clock::now();
            }
        }
        ~Span()
        {
            ThreadState &s = state();
            if (--s.depth == 0 && s.begun) {
                s.begun = false;
                if (WaitWatch *watch = s.watch())
                    watch->waitEnds();
            }
        }
        Span(const Span &) = delete;
        Span &operator=(const Span &) = delete;
    };

    // Installs a watch for the calling thread for as long as the object lives; the one installed last is asked.
    class Watching
    {
    public:
        explicit Watching(WaitWatch &watch) : m_watch(&watch) { state().watches.push_back(m_watch); }
        ~Watching()
        {
            ThreadState &s = state();
            const bool current = s.watch() == m_watch;
            s.watches.erase(std::find(s.watches.begin(), s.watches.end(), m_watch));
            if (current)
                s.begun = false; // its wait is not told of its end: it is gone
        }
        Watching(const Watching &) = delete;
        Watching &operator=(const Watching &) = delete;

    private:
        WaitWatch *m_watch;
    };

    // True inside a Span of a thread with a watch, outside the watch's own call.
    static bool watched()
    {
        const ThreadState &s = state();
        return s.depth > 0 && !s.asking && !s.watches.empty();
    }

    // How long one wait may block: ms itself (-1: no limit) when the call is not watched, else at most until the
    // watch is next to be asked.
    static int sliceMs(int ms)
    {
        if (!watched())
            return ms;
        const ThreadState &s = state();
        if (s.stopped)
            return 0;
        const auto due = s.lastAsked + std::chrono::milliseconds(frameMs);
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - Clock::now()).count();
        const int slice = int(std::max<long long>(left, 0));
        return ms < 0 ? slice : std::min(ms, slice);
    }

    // Asks the watch, when a frame has passed since it was last asked, whether the call is to stop; true once it
    // said so. Only a watched call is ever stopped.
    static bool stopAsked()
    {
        if (!watched())
            return false;
        ThreadState &s = state();
        if (s.stopped)
            return true;
        if (Clock::now() - s.lastAsked < std::chrono::milliseconds(frameMs))
            return false;
        WaitWatch *watch = s.watch();
        s.asking = true;
        struct Asked
        {
            ThreadState &s;
            ~Asked()
            {
                s.asking = false;
                s.lastAsked = Clock::now();
            }
        } asked{s};
        if (!s.begun) {
            s.begun = true;
            watch->waitBegins();
        }
        s.stopped = watch->stopAsked();
        return s.stopped;
    }

    // Whether the watch told the running call to stop (asks nothing).
    static bool stopped()
    {
        return watched() && state().stopped;
    }

private:
    using Clock = std::chrono::steady_clock;

    struct ThreadState
    {
        std::vector<WaitWatch *> watches;
        int depth = 0;            // Spans open
        bool begun = false;       // the watch heard of the outermost Span's wait
        bool asking = false;      // inside the watch's call
        bool stopped = false;     // the outermost Span's call was told to stop
        Clock::time_point lastAsked;

        WaitWatch *watch() const { return watches.empty() ? nullptr : watches.back(); }
    };

    static ThreadState &state()
    {
        static thread_local ThreadState s;
        return s;
    }
};

} // namespace platform::core
