#pragma once

#include <QSemaphore>
#include <QThread>

#include <functional>
#include <memory>

namespace platform::net::download {

// A thread with an event loop that builds its object on itself and destroys it there when the loop ends, so
// that the object, its timers and its network manager never cross threads. Quit and joined by its owner.
template<typename T>
class HostThread final : public QThread
{
public:
    using Factory = std::function<std::unique_ptr<T>()>;

    explicit HostThread(Factory make) : m_make(std::move(make)) {}
    ~HostThread() override
    {
        quit();
        wait();
    }
    HostThread(const HostThread &) = delete;
    HostThread &operator=(const HostThread &) = delete;

    // Starts the thread and returns its object once built. The object lives until the thread is quit; calls
    // into it from other threads go through queued calls.
    T *startAndWait()
    {
        start();
        m_ready.acquire();
        return m_object;
    }

protected:
    void run() override
    {
        std::unique_ptr<T> object = m_make();
        m_object = object.get();
        m_ready.release();
        exec();
        m_object = nullptr;
    }

private:
    Factory m_make;
    T *m_object = nullptr;
    QSemaphore m_ready;
};

} // namespace platform::net::download
