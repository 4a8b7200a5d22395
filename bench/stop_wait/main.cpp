// A search whose thumbnails each trickle a byte a second (the stand-in's trickle fault), the main window shown
// (offscreen unless QT_QPA_PLATFORM says otherwise). Once the first thumbnail's request has reached the stand-in,
// a second thread moves the mouse to and fro over two toolbar buttons through the window system for three
// seconds, as a user waiting would, and then clicks "Stop" the same way. Each round reports:
//   - frozen: the longest time one of those mouse moves waited before the window took it (while it waits, the
//     window paints nothing: neither the buttons' hover nor an exposure or a resize);
//   - hover paints: how often the two buttons were painted while the mouse moved over them;
//   - stop to end: from the click on "Stop" to the end of the fill (the Search click's return).
// The mouse events go through the window system one at a time (each call returns once the window has taken it),
// so a window that takes none during a transfer takes the press on "Stop" after one thumbnail and its release
// after the next: a round then lasts three of the client's transfer time-outs (three minutes).
//
//   bench_stop_wait [ROUNDS]      (default 5)

#include "bench/support/offscreen.h"
#include "bench/support/rounds.h"
#include "client/service/settings.h"
#include "client/tfmain.h"
#include "platform/ui/barbutton.h"
#include "platform/ui/messagerecorder.h"
#include "platform/ui/textbox.h"
#include "standin/faultrule.h"
#include "standin/standinserver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPointingDevice>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>

using namespace client;

namespace {

constexpr int DefaultRounds = 5;
constexpr int Videos = 50;
constexpr qint64 ObserveMs = 3000;

struct Round
{
    double frozenMs = 0;
    int hoverPaints = 0;
    double stopToEndMs = 0;
};

// Counts the paints of the watched widgets between two moments of the round's clock.
class PaintCounter : public QObject
{
public:
    PaintCounter(const QElapsedTimer &clock, std::initializer_list<QWidget *> widgets) : m_clock(clock)
    {
        for (QWidget *widget : widgets)
            widget->installEventFilter(this);
    }
    int paintsBetween(qint64 fromMs, qint64 toMs) const
    {
        return int(std::count_if(m_paints.cbegin(), m_paints.cend(),
                                 [&](qint64 at) { return at >= fromMs && at <= toMs; }));
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            m_paints.append(m_clock.elapsed());
        return false;
    }

private:
    const QElapsedTimer &m_clock;
    QList<qint64> m_paints;
};

bool thumbnailAsked(const standin::StandinServer &server)
{
    const auto requests = server.requests();
    return std::any_of(requests.cbegin(), requests.cend(),
                       [](const standin::RecordedRequest &r) { return r.path().startsWith("/thumb/"); });
}

QPoint centreIn(QWidget &window, QWidget &widget)
{
    return widget.mapTo(&window, widget.rect().center());
}

Round runRound(standin::StandinServer &server)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("Temp"));
    const platform::ui::ScopedMessageRecorder boxes; // the window opens without a database here
    const service::ClientSettings settings{server.serviceHost(), server.feedHost(), server.siteHost(),
                                           QStringLiteral("ABCDEFGHIJ1")};
    TfMain window(settings, dir.path() + QLatin1Char('/'));
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        qFatal("the window was not exposed");
    server.clearFaults();
    server.addFault(*standin::FaultRule::parse(QStringLiteral("trickle:1000@/thumb/*")));
    server.clearRequests();

    QWindow *handle = window.windowHandle();
    QPointingDevice::primaryPointingDevice(); // made here, on the window's thread, before the other one needs it
    const QPoint hover[2] = {centreIn(window, *window.dxBarButton1), centreIn(window, *window.dxBarButton26)};
    QElapsedTimer clock;
    clock.start();
    const PaintCounter paints(clock, {window.dxBarButton1, window.dxBarButton26});
    window.cxsearch->setText(QStringLiteral(" ")); // no words: every video matches
    window.btnsearch->setItemVisible(false); // the swap is what the search shows first; placed for the click below
    window.btndur->setItemVisible(true);
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QPoint stop = centreIn(window, *window.btndur);
    window.btndur->setItemVisible(false);
    window.btnsearch->setItemVisible(true);
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

    Round round;
    qint64 observedFrom = 0, observedTo = 0, clickedAt = 0;
    std::unique_ptr<QThread> user(QThread::create([&] {
        QElapsedTimer asked;
        asked.start();
        while (!thumbnailAsked(server) && asked.elapsed() < 10000)
            QThread::msleep(5);
        observedFrom = clock.elapsed();
        for (int i = 0; clock.elapsed() - observedFrom < ObserveMs; ++i) {
            const qint64 before = clock.nsecsElapsed();
            qt_handleMouseEvent(handle, hover[i % 2], handle->mapToGlobal(hover[i % 2]), Qt::NoButton, Qt::NoButton,
                                QEvent::MouseMove, Qt::NoModifier, ulong(clock.elapsed()));
            round.frozenMs = std::max(round.frozenMs, double(clock.nsecsElapsed() - before) / 1e6);
            QThread::msleep(50);
        }
        observedTo = clock.elapsed();
        clickedAt = clock.elapsed();
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            qt_handleMouseEvent(handle, stop, handle->mapToGlobal(stop),
                                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::LeftButton,
                                type, Qt::NoModifier, ulong(clock.elapsed()));
    }));
    user->start();
    static_cast<QAbstractButton *>(window.btnsearch)->click();
    const qint64 endedAt = clock.elapsed();
    user->wait();
    QApplication::processEvents(); // what the click left behind
    round.hoverPaints = paints.paintsBetween(observedFrom, observedTo);
    round.stopToEndMs = double(endedAt - clickedAt);
    window.close();
    return round;
}

} // namespace

int main(int argc, char **argv)
{
    bench::offscreenUnlessSet();
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : DefaultRounds;
    standin::StandinServer server;
    server.setCatalogue(Videos, 3);
    QString error;
    if (!server.start(0, &error)) {
        std::fprintf(stderr, "stand-in: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("bench_stop_wait: %s, %s platform, %d rounds, every thumbnail a byte a second\n", bench::BuildKind,
                qPrintable(QApplication::platformName()), rounds);
    QList<double> frozen, hoverPaints, stopToEnd;
    for (int r = 0; r < rounds; ++r) {
        const Round round = runRound(server);
        std::printf("  round %d: frozen %.0f ms, hover paints %d, stop to end %.0f ms\n", r + 1, round.frozenMs,
                    round.hoverPaints, round.stopToEndMs);
        std::fflush(stdout);
        frozen.append(round.frozenMs);
        hoverPaints.append(round.hoverPaints);
        stopToEnd.append(round.stopToEndMs);
    }
    std::printf("  frozen, ms:       %s\n", qPrintable(bench::described(bench::spreadOf(frozen), 0)));
    std::printf("  hover paints:     %s\n", qPrintable(bench::described(bench::spreadOf(hoverPaints), 0)));
    std::printf("  stop to end, ms:  %s\n", qPrintable(bench::described(bench::spreadOf(stopToEnd), 0)));
    return 0;
}
