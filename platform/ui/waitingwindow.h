#pragma once

#include "platform/core/blockingwait.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class QEvent;
class QWidget;

namespace platform::ui {

class FramePacer;

// Keeps the program's windows painted while a transfer blocks the user-interface thread, and lets the user end
// that transfer: the thread's wait watch (platform/core/blockingwait.h), for as long as the object lives.
//
// About once a frame while such a transfer waits, it processes the events waiting for the thread, with no timer
// and no socket notifier run, while an application-wide event filter holds back every input event that reaches a
// widget (mouse buttons and moves, wheel, keys, input method, shortcuts, context menus, drags) and every close
// that the window system asks of a window. Everything else goes through: exposures, resizes, layouts and
// paints, so the windows follow the window system and are repainted; hover and focus changes, which only change
// how a widget is drawn; and the work Qt and the platform classes post for themselves, which includes queued
// slot calls (a video download's reports to its bar, say). No command of the program starts inside the wait, as
// commands start from input. When the transfer returns, the held events are posted again, in order, to the
// objects they were meant for: they are handled after it, as they would have been had it processed nothing, and
// nothing typed is lost.
//
// A left click on the stop button (its release inside the button), or a close of the window asked by the window
// system, ends the transfer at once. The click or the close itself is still handled afterwards like any other
// input, so the button's command runs and the window closes.
//
// The watch is never asked from inside itself, so a transfer that something it let through starts blocks without
// it; a modal loop that such work opens gets its input as usual.
//
// Given the window's frame pacer (platform/ui/framepacer.h), it tells the pacer when a wait begins and ends, so
// that what the pacer kept back for the frame's end is painted as the wait begins, and the wait's paints count as
// the window's frames: the window is painted once a frame, not once for each of them.
class WaitingWindow final : public QObject, private platform::core::WaitWatch
{
public:
    WaitingWindow(QWidget &window, QWidget &stopButton, FramePacer *pacer = nullptr);
    ~WaitingWindow() override;
    WaitingWindow(const WaitingWindow &) = delete;
    WaitingWindow &operator=(const WaitingWindow &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void waitBegins() override;
    bool stopAsked() override;
    void waitEnds() override;

    bool endsTheWait(const QObject *watched, const QEvent *event) const;

    struct Held
    {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
    };

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_stopButton;
    QPointer<FramePacer> m_pacer;
    std::vector<Held> m_held;
    bool m_waiting = false;     // between waitBegins() and waitEnds()
    bool m_processing = false;  // inside stopAsked()'s processing of events
    int m_loopLevel = 0;        // the thread's event loop level there
    bool m_stop = false;
    platform::core::BlockingWait::Watching m_watching;
};

} // namespace platform::ui
