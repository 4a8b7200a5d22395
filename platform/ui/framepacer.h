#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QEvent;
class QWidget;

namespace platform::ui {

// Paints a window at most once a frame while something holds it: work that changes the window many times a frame
// and processes its messages between the changes (a list filled item by item) would otherwise have the window
// painted, and sent to the screen, after every change.
//
// Every paint of a window's widgets, whether asked for by update() or by repaint(), reaches the window as one
// request to paint what is marked as changed. While the pacer is held it lets such a request through when a frame
// has passed since the window was last painted; otherwise it keeps it back, and the changes wait, marked, until
// the frame is over: a timer paints them then, when the thread next processes its messages. Nothing else is held
// back: input, timers and the window system's exposures and resizes go on as before, and an exposure is painted
// at once.
//
// Every release paints at once what waits, the layouts the bars have asked for first, so that a held stretch of
// work always leaves the window painted whole when it ends; holds nest, and the inner one's end is painted too.
// Before the thread blocks (a transfer that runs no handler while it waits), paintBeforeWait() paints what waits
// unless the window was painted within the frame; such a paint begins a frame like any other, so what the work
// shows after a short wait (the first items a transfer brought) is painted when that frame ends. The window's
// wait watch (platform/ui/waitingwindow.h) paints it once a frame while a longer wait lasts: it tells the pacer
// when the wait begins, which then paints at once what it kept back and lets the wait's own paints through,
// counting them as the window's frames.
//
// Before each paint that it lets through while held, and before each paint of its own, it tells framePainting():
// widgets whose every change costs more than a paint (a caption fitted to its text, say) keep that work for the
// frame while the pacer is held, and do it there. The layouts that work asks for are done before the paint.
//
// Frames are counted on the frame clock (platform/ui/frameclock.h); a frame is as long as a blocking wait's.
class FramePacer final : public QObject
{
    Q_OBJECT

public:
    explicit FramePacer(QWidget &window);
    ~FramePacer() override;
    FramePacer(const FramePacer &) = delete;
    FramePacer &operator=(const FramePacer &) = delete;

    // Holds the pacer for as long as the object lives.
    class Hold
    {
    public:
        explicit Hold(FramePacer &pacer) : m_pacer(pacer) { m_pacer.hold(); }
        ~Hold() { m_pacer.release(); }
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;

    private:
        FramePacer &m_pacer;
    };

    void hold();
    // Paints at once what waits, at every release, nested or not.
    void release();

    // Paints what waits before the thread blocks, unless the window was painted within the frame: then the wait's
    // first frame paints it (see above).
    void paintBeforeWait();

    // The window's wait watch: a blocking wait has lasted a frame, and paints the window once a frame from now on
    // until it ends.
    void waitBegins();
    void waitEnds();

    // The frame's length, the same as a blocking wait's.
    static int frameMs();

signals:
    // The window is about to be painted: what was kept for the frame is to be done now.
    void framePainting();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void prepareFrame();
    bool frameDue() const;
    void startFrameEnd();
    void painted();
    void paintWaiting();
    void frameEnds();

    QPointer<QWidget> m_window;
    QTimer m_frameEnd;          // runs while a paint is kept back
    int m_holds = 0;
    bool m_waiting = false;     // between waitBegins() and waitEnds()
    bool m_kept = false;        // a request to paint was kept back and waits for the frame's end
    bool m_painting = false;    // inside paintWaiting()'s own request
    bool m_preparing = false;   // inside prepareFrame()
    qint64 m_paintedUs;         // when the window was last asked to paint, on the frame clock
};

} // namespace platform::ui
