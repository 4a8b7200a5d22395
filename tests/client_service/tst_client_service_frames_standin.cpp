// The shown main window filling its list from the stand-in service on 127.0.0.1 (a search of 120 videos, three
// pages, with thumbnails): how often the window is painted while the fill runs, its frames set by a clock of the
// test's own that moves on at every message processing, and that every message processing still happens.

#include "mainwindowfixture.h"

#include "platform/ui/barbutton.h"
#include "platform/ui/framepacer.h"
#include "platform/ui/listview/listview.h"
#include "platform/ui/loop/messageloop.h"
#include "platform/ui/manualframeclock.h"
#include "platform/ui/progressitem.h"
#include "platform/ui/textbox.h"
#include "standin/standinserver.h"
#include "tests/support/windowimages.h"
#include "tests/support/windowsystemuser.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>

using platform::ui::FramePacer;
using testsupport::WindowSystemUser;

namespace {

constexpr int Videos = 120;
constexpr int SlowVideo = 20;       // its thumbnail takes 300 ms: the user types meanwhile
constexpr qint64 msPerPass = 2;     // how far the frame clock moves at every message processing

// The network's downloader, counting the transfers that lasted a frame or more: the window's wait watch may paint
// once as each of them waits, whatever the frame clock says.
class FrameLongTransfers final : public platform::net::FileDownloader
{
public:
    bool downloadToFile(const QString &url, const QString &fileName, qint64 maxBytes) override
    {
        return download(url, fileName, maxBytes) == Result::Done;
    }
    Result download(const QString &url, const QString &fileName, qint64 maxBytes) override
    {
        QElapsedTimer clock;
        clock.start();
        const Result result = m_network.download(url, fileName, maxBytes);
        if (clock.elapsed() >= FramePacer::frameMs())
            ++count;
        return result;
    }
    int count = 0;

private:
    platform::net::HttpFileDownloader m_network;
};

// Counts the paints of one widget, and notes how many items the list held when keys reached another.
class Watch final : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched == painted && !grabbing)
            ++paints;
        if (event->type() == QEvent::KeyPress && watched == typedInto)
            passesWhenTyped.append(*passes);
        return false;
    }
    QObject *painted = nullptr;
    QObject *typedInto = nullptr;
    const int *passes = nullptr;
    int paints = 0;
    bool grabbing = false;
    QList<int> passesWhenTyped;
};

// What the window system was last given of the window, and the window painted afresh, are the same.
bool paintedWhole(QWidget &window, Watch &watch)
{
    const QImage onScreen = testsupport::shownImage(window);
    watch.grabbing = true;
    const QImage afresh = testsupport::paintedAfresh(window);
    watch.grabbing = false;
    return onScreen == afresh;
}

} // namespace

class TestFramesStandin : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        clock = std::make_unique<platform::ui::ManualFrameClock>();
        server = std::make_unique<standin::StandinServer>();
        server->setCatalogue(Videos, 7);
        QVERIFY(server->start());
        f = std::make_unique<MainWindowFixture>(server->serviceHost(), MainWindowFixture::Downloads::Network,
                                                server->feedHost());
        TfMain &w = f->window();
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        user = std::make_unique<WindowSystemUser>(w);
        server->clearRequests();
    }
    void cleanup()
    {
        user.reset();
        f.reset();
        server.reset();
        clock.reset();
    }

    void oneFrameForManyVideos_data();
    void oneFrameForManyVideos();

private:
    int served(const QByteArray &path) const
    {
        const auto requests = server->requests();
        return int(std::count_if(requests.cbegin(), requests.cend(),
                                 [&](const standin::RecordedRequest &r) { return r.path() == path; }));
    }

    std::unique_ptr<platform::ui::ManualFrameClock> clock;
    std::unique_ptr<standin::StandinServer> server;
    std::unique_ptr<MainWindowFixture> f;
    std::unique_ptr<WindowSystemUser> user;
};

void TestFramesStandin::oneFrameForManyVideos_data()
{
    QTest::addColumn<int>("stopAtPass");   // the message processing in which "Stop" is clicked; 0: never
    QTest::addColumn<int>("feedAtPass");   // the one in which a feed is asked for, which then runs inside it
    QTest::newRow("to the end") << 0 << 0;
    QTest::newRow("stopped") << 60 << 0;
    QTest::newRow("a feed inside it") << 0 << 60;
}

// While the search fills the list, the window is painted at most once a frame, and once more for each transfer
// that blocked it for a frame, plus the paints before each page's transfer and at the end: far fewer paints than
// videos. Every message processing still happens: a zero timer started in one has fired by the next, keys typed
// while a thumbnail trickles in reach the search box before the fill ends, and "Stop" ends it. The end leaves the
// window painted whole: what the window system was last given is what the window paints afresh; so does the end
// of a fill that ran inside the search's message processing, which ends the search.
void TestFramesStandin::oneFrameForManyVideos()
{
    QFETCH(int, stopAtPass);
    QFETCH(int, feedAtPass);
    TfMain &w = f->window();
    const standin::Catalogue catalogue(Videos, 7);
    const QByteArray slowThumbnail = "/thumb/" + catalogue.video(SlowVideo).id.toUtf8() + ".jpg";
    QString parseError;
    server->addFault(*standin::FaultRule::parse(QString::fromUtf8("slow:300@" + slowThumbnail), &parseError));
    FrameLongTransfers transfers;
    const ScopedFileDownloader installed(transfers);

    int passes = 0;
    Watch watch;
    watch.painted = w.pb->findChild<QLabel *>(); // the caption, a new count at every video
    watch.typedInto = w.cxsearch;
    watch.passes = &passes;
    watch.painted->installEventFilter(&watch);

    int timersMissed = 0;
    bool timerFired = true;
    bool feedPaintedWhole = false;
    int passesAfterFeed = 0;
    const platform::ui::loop::ScopedProcessMessagesHook hook([&](int) {
        const int pass = ++passes;
        clock->nowMs += msPerPass;
        if (pass == stopAtPass)
            QTest::mouseClick(w.btndur, Qt::LeftButton);
        if (pass == feedAtPass) {
            w.dxBarButton4->trigger();
            feedPaintedWhole = paintedWhole(w, watch);
            passesAfterFeed = passes;
        }
        // The timer of the processing before this one (the feed's last one, when it ran inside) has fired.
        if (!timerFired)
            ++timersMissed;
        timerFired = false;
        QTimer::singleShot(0, &w, [&timerFired] { timerFired = true; });
    });

    std::unique_ptr<QThread> typist(QThread::create([&] {
        QElapsedTimer waited;
        waited.start();
        while (served(slowThumbnail) == 0 && waited.elapsed() < 20000)
            QThread::msleep(2);
        user->type(QStringLiteral("ab"));
    }));
    typist->start();
    QTest::keyClicks(w.cxsearch, QStringLiteral(" "));
    w.cxsearch->installEventFilter(&watch);
    QTest::mouseClick(w.btnsearch, Qt::LeftButton);
    const int listed = w.lv->count();
    const int paints = watch.paints;
    const bool endPaintedWhole = paintedWhole(w, watch); // before anything else runs
    QVERIFY(QTest::qWaitFor([&] { return typist->isFinished(); }, 30000));

    QVERIFY2(f->boxes.boxes.isEmpty(), qPrintable(f->boxes.errors().join('|')));
    f->verifySearchShown();
    if (feedAtPass > 0) {
        QCOMPARE(passes, passesAfterFeed); // the search ended where the feed ran, processing nothing more
        QVERIFY(feedPaintedWhole);
        QVERIFY(listed > 0 && listed < Videos);
    } else if (stopAtPass > 0) {
        QVERIFY2(listed > SlowVideo && listed < Videos, qPrintable(QString::number(listed)));
        QVERIFY(w.StopFlag);
    } else {
        QCOMPARE(listed, Videos);
    }
    // Every message processing ran its timers...
    QCOMPARE(timersMissed, 0);
    // ... and took the keys, while the fill still ran.
    QCOMPARE(watch.passesWhenTyped.size(), 2);
    QVERIFY2(watch.passesWhenTyped.last() < passes, qPrintable(QString::number(watch.passesWhenTyped.last())));
    QCOMPARE(w.cxsearch->text(), QStringLiteral(" ab"));

    // A frame for every eight message processings; each transfer of a frame or more, each page's (or the feed's)
    // and each fill's end may paint once more.
    const int frames = passes * msPerPass / FramePacer::frameMs() + 1;
    const int allowed = frames + transfers.count + 3 + 2;
    qInfo("%d message processings (%d frames), %d transfers of a frame or more, %d videos listed at the end: "
          "the caption was painted %d times",
          passes, frames, transfers.count, listed, paints);
    QVERIFY2(paints <= allowed, qPrintable(QStringLiteral("%1 paints, %2 allowed").arg(paints).arg(allowed)));
    QVERIFY2(paints * 3 < passes, qPrintable(QString::number(paints)));
    QVERIFY2(endPaintedWhole, "the window was not painted whole when the fill ended");
}

QTEST_MAIN(TestFramesStandin)
#include "tst_client_service_frames_standin.moc"
