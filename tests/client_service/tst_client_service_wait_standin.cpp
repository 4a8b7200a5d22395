// The main window while a transfer blocks it, against the stand-in service on 127.0.0.1: a user acts on the shown
// window through the window system from another thread once the stand-in has begun a slow answer, as a user
// would while the window waits.

#include "mainwindowfixture.h"
#include "startupwindows.h"

#include "platform/ui/application.h"
#include "platform/ui/barbutton.h"
#include "platform/ui/dialogrecorder.h"
#include "platform/ui/listview/listview.h"
#include "platform/ui/textbox.h"
#include "standin/standinserver.h"
#include "tests/support/windowsystemuser.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

using testsupport::WindowSystemUser;

namespace {

enum class Command { Search, Feed, Comments, Profile, Friends };

// Far less than any trickled transfer here would take (a byte a second: a minute, the client's time-out), far
// more than a stop takes.
constexpr qint64 stopBoundMs = 2000;

// The network's downloader, noting when each transfer returned (for transfers that nobody stops).
class NotingDownloader final : public platform::net::FileDownloader
{
public:
    explicit NotingDownloader(const QElapsedTimer &clock) : m_clock(clock) {}
    bool downloadToFile(const QString &url, const QString &fileName, qint64 maxBytes) override
    {
        const bool ok = m_network.downloadToFile(url, fileName, maxBytes);
        endedMs.append(m_clock.elapsed());
        return ok;
    }
    QList<qint64> endedMs;

private:
    const QElapsedTimer &m_clock;
    platform::net::HttpFileDownloader m_network;
};

// Counts events of one type that reach the objects it watches, from any thread's point of view.
class EventCount : public QObject
{
public:
    explicit EventCount(QEvent::Type type) : m_type(type) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == m_type)
            ++count;
        return false;
    }
    std::atomic<int> count = 0;

private:
    const QEvent::Type m_type;
};

} // namespace

class TestWaitStandin : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        server = std::make_unique<standin::StandinServer>();
        server->setCatalogue(5, 7);
        QVERIFY(server->start());
        clock.start();
        f = std::make_unique<MainWindowFixture>(server->serviceHost(), MainWindowFixture::Downloads::Network,
                                                server->feedHost());
        windows = std::make_unique<StartupWindows>(f->window());
        dialogs = std::make_unique<platform::ui::ScopedDialogRecorder>();
        dialogs->onShowModal = [this](QDialog &) {
            ++profilesShown;
            return 0;
        };
        profilesShown = 0;
        TfMain &w = f->window();
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        user = std::make_unique<WindowSystemUser>(w);
        server->clearRequests();
    }
    void cleanup()
    {
        user.reset();
        dialogs.reset();
        windows.reset();
        f.reset();
        server.reset();
    }

    void stopEndsTheFill_data();
    void stopEndsTheFill();
    void keysTypedWhileWaitingFollowIt();
    void windowIsPaintedWhileWaiting();
    void closeEndsTheRequestAndTheProgram_data();
    void closeEndsTheRequestAndTheProgram();

private:
    void addFault(const QString &text)
    {
        QString parseError;
        const auto rule = standin::FaultRule::parse(text, &parseError);
        QVERIFY2(rule, qPrintable(parseError));
        server->addFault(*rule);
    }
    int served(const QByteArray &pathPrefix) const
    {
        const auto requests = server->requests();
        return int(std::count_if(requests.cbegin(), requests.cend(), [&](const standin::RecordedRequest &r) {
            return r.path().startsWith(pathPrefix);
        }));
    }
    // Runs act on another thread once the stand-in has begun to answer a request whose path starts with
    // pathPrefix; the thread is joined when the result is destroyed, the window's events processed meanwhile (the
    // user's last event may still wait for the window to take it).
    std::unique_ptr<QThread, void (*)(QThread *)> actWhenAsked(const QByteArray &pathPrefix,
                                                                std::function<void()> act)
    {
        std::unique_ptr<QThread, void (*)(QThread *)> thread(
            QThread::create([this, pathPrefix, act = std::move(act)] {
                QElapsedTimer waited;
                waited.start();
                while (served(pathPrefix) == 0 && waited.elapsed() < 10000)
                    QThread::msleep(2);
                act();
            }),
            [](QThread *t) {
                if (!QTest::qWaitFor([t] { return t->isFinished(); }, 120000))
                    qWarning("the user's thread has not ended yet");
                t->wait();
                delete t;
            });
        thread->start();
        return thread;
    }
    // The command as the user gives it: a click on "Search" with the search box holding a blank (every video
    // matches), or a menu entry or a button of the window.
    void give(Command command)
    {
        TfMain &w = f->window();
        switch (command) {
        case Command::Search:
            QTest::keyClicks(w.cxsearch, QStringLiteral(" "));
            QTest::mouseClick(w.btnsearch, Qt::LeftButton);
            break;
        case Command::Feed:
            w.dxBarButton4->trigger();
            break;
        case Command::Comments:
            QTest::mouseClick(w.btncomment, Qt::LeftButton);
            break;
        case Command::Profile:
            w.dxBarButton22->trigger();
            break;
        case Command::Friends:
            w.dxBarButton24->trigger();
            break;
        }
    }
    // Where "Stop" stands while a fill runs: in the place of "Search".
    QPoint stopPoint()
    {
        TfMain &w = f->window();
        w.btnsearch->setItemVisible(false);
        w.btndur->setItemVisible(true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QPoint at = user->pointOf(*w.btndur);
        w.btndur->setItemVisible(false);
        w.btnsearch->setItemVisible(true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return at;
    }
    void verifyNoAnswerFile() const
    {
        for (const char *name : {"youtube.xml", "youtuberss.xml", "comments.xml", "user.xml"})
            QVERIFY2(!QFile::exists(f->appPath() + QLatin1String(name)), name);
    }

    QElapsedTimer clock;
    std::unique_ptr<standin::StandinServer> server;
    std::unique_ptr<MainWindowFixture> f;
    std::unique_ptr<StartupWindows> windows;
    std::unique_ptr<platform::ui::ScopedDialogRecorder> dialogs;
    std::unique_ptr<WindowSystemUser> user;
    int profilesShown = 0;
};

void TestWaitStandin::stopEndsTheFill_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("fault");        // what trickles, a byte a second
    QTest::addColumn<QByteArray>("trickled");  // its path, or the start of it
    QTest::addColumn<int>("items");            // listed before the stop
    QTest::addColumn<int>("thumbnails");       // asked for in all

    const standin::Catalogue catalogue(5, 7);
    const QByteArray third = "/thumb/" + catalogue.video(2).id.toUtf8() + ".jpg";
    QTest::newRow("search, first thumbnail") << Command::Search << "1*trickle@/thumb/*" << QByteArray("/thumb/") << 0
                                             << 1;
    QTest::newRow("search, third thumbnail") << Command::Search << QString::fromUtf8("trickle@" + third) << third << 2
                                             << 3;
    QTest::newRow("search, list answer") << Command::Search << "trickle@/api2_rest" << QByteArray("/api2_rest") << 0
                                         << 0;
    QTest::newRow("feed, its answer") << Command::Feed << "trickle@/rss/*" << QByteArray("/rss/") << 0 << 0;
    QTest::newRow("feed, first thumbnail") << Command::Feed << "1*trickle@/thumb/*" << QByteArray("/thumb/") << 0
                                           << 1;
}

// A click on "Stop" while a list answer or a thumbnail trickles ends the whole fill within a fraction of a second:
// no message, "Search" back, what was listed stays, no answer file, no thumbnail file of the stopped picture, no
// further thumbnail asked; the click itself is then heard as any click on "Stop" (StopFlag set).
void TestWaitStandin::stopEndsTheFill()
{
    QFETCH(Command, command);
    QFETCH(QString, fault);
    QFETCH(QByteArray, trickled);
    QFETCH(int, items);
    QFETCH(int, thumbnails);
    addFault(fault);
    TfMain &w = f->window();
    const QPoint stop = stopPoint();

    std::atomic<qint64> clickedMs = -1;
    qint64 endedMs = 0;
    {
        const auto stopper = actWhenAsked(trickled, [&] {
            QThread::msleep(100);
            clickedMs = clock.elapsed();
            user->click(stop);
        });
        give(command);
        endedMs = clock.elapsed();
    }

    QVERIFY(clickedMs >= 0);
    qInfo("the fill ended %lld ms after the click on Stop", endedMs - clickedMs);
    QVERIFY2(endedMs - clickedMs < stopBoundMs, qPrintable(QString::number(endedMs - clickedMs)));
    QVERIFY2(f->boxes.boxes.isEmpty(), qPrintable(f->boxes.errors().join('|')));
    f->verifySearchShown();
    f->verifyFirstDocumentFreed();
    QCOMPARE(w.lv->count(), items);
    QStringList pictures;
    for (int n = 0; n < items; ++n)
        pictures.append(QStringLiteral("%1.jpg").arg(n));
    QCOMPARE(QDir(f->appPath() + "Temp").entryList(QDir::Files), pictures);
    QCOMPARE(served("/thumb/"), thumbnails);
    QVERIFY(w.StopFlag);

    // What the user did during the transfer, handled after it, leaves the window as usual: the next search lists
    // everything, and "Stop" is not left pressed.
    QTest::qWait(50);
    QVERIFY(!w.btndur->isDown());
    server->clearFaults();
    give(Command::Search);
    QCOMPARE(w.lv->count(), 5);
    QVERIFY(f->boxes.boxes.isEmpty());
    QVERIFY(!w.btndur->isDown());
}

// Keys typed into the search box while a page of the search trickles in are taken from the window system at once
// (the user does not wait for the transfer), reach the box after the transfer, in order, and none is lost.
void TestWaitStandin::keysTypedWhileWaitingFollowIt()
{
    addFault(QStringLiteral("slow:1600@/api2_rest"));
    TfMain &w = f->window();
    NotingDownloader downloader(clock);
    const ScopedFileDownloader installed(downloader);
    QList<qint64> keyArrivedMs;
    struct Arrivals : QObject
    {
        Arrivals(QList<qint64> &times, const QElapsedTimer &clock) : times(times), clock(clock) {}
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::KeyPress)
                times.append(clock.elapsed());
            return false;
        }
        QList<qint64> &times;
        const QElapsedTimer &clock;
    } arrivals(keyArrivedMs, clock);
    std::atomic<qint64> typedMs = -1;
    {
        const auto typist = actWhenAsked("/api2_rest", [&] {
            QThread::msleep(100);
            user->type(QStringLiteral("abc"));
            typedMs = clock.elapsed();
        });
        QTest::keyClicks(w.cxsearch, QStringLiteral(" "));
        w.cxsearch->installEventFilter(&arrivals);
        QTest::mouseClick(w.btnsearch, Qt::LeftButton);
    }

    QVERIFY(f->boxes.boxes.isEmpty());
    QCOMPARE(w.lv->count(), 5);
    QCOMPARE(w.cxsearch->text(), QStringLiteral(" abc"));
    QCOMPARE(keyArrivedMs.size(), 3);
    const qint64 pageEndedMs = downloader.endedMs.value(0);
    QVERIFY2(typedMs < pageEndedMs, qPrintable(QStringLiteral("typed at %1 ms, the page arrived at %2 ms")
                                                   .arg(typedMs.load())
                                                   .arg(pageEndedMs)));
    QVERIFY2(keyArrivedMs.first() >= pageEndedMs, qPrintable(QString::number(keyArrivedMs.first())));
}

// While a thumbnail trickles in, the mouse moving over the toolbar lights its buttons up (they are painted) and
// an exposure reaches the window, as they would without the transfer.
void TestWaitStandin::windowIsPaintedWhileWaiting()
{
    addFault(QStringLiteral("1*trickle@/thumb/*"));
    TfMain &w = f->window();
    const QPoint stop = stopPoint();
    QWidget *buttons[2] = {w.dxBarButton1, w.dxBarButton26};
    const QPoint over[2] = {user->pointOf(*buttons[0]), user->pointOf(*buttons[1])};
    EventCount paints(QEvent::Paint);
    for (QWidget *button : buttons)
        button->installEventFilter(&paints);
    EventCount exposures(QEvent::Expose);
    w.windowHandle()->installEventFilter(&exposures);
    int paintsWhileWaiting = -1;
    int exposuresWhileWaiting = -1;
    qint64 handMs = -1;
    {
        const auto hand = actWhenAsked("/thumb/", [&] {
            QElapsedTimer moving;
            moving.start();
            paints.count = 0;
            exposures.count = 0;
            for (int i = 0; i < 6; ++i) {
                user->moveTo(over[i % 2]);
                QThread::msleep(40);
            }
            user->expose(w.rect());
            QThread::msleep(100);
            paintsWhileWaiting = paints.count;
            exposuresWhileWaiting = exposures.count;
            handMs = moving.elapsed();
            user->click(stop);
        });
        give(Command::Search);
    }

    // The window took each move at once, so all of it came while the thumbnail (a minute long) still trickled.
    QVERIFY2(handMs < stopBoundMs, qPrintable(QString::number(handMs)));
    QVERIFY2(paintsWhileWaiting >= 2, qPrintable(QString::number(paintsWhileWaiting)));
    QCOMPARE(exposuresWhileWaiting, 1);
    QCOMPARE(w.lv->count(), 0);
    QVERIFY(f->boxes.boxes.isEmpty());
}

void TestWaitStandin::closeEndsTheRequestAndTheProgram_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QByteArray>("trickled");

    QTest::newRow("comments") << Command::Comments << "trickle@/api2_rest" << QByteArray("/api2_rest");
    QTest::newRow("profile") << Command::Profile << "trickle@/api2_rest" << QByteArray("/api2_rest");
    QTest::newRow("friends") << Command::Friends << "trickle@/api2_rest" << QByteArray("/api2_rest");
    QTest::newRow("search, its answer") << Command::Search << "trickle@/api2_rest" << QByteArray("/api2_rest");
    QTest::newRow("search, a thumbnail") << Command::Search << "1*trickle@/thumb/*" << QByteArray("/thumb/");
    QTest::newRow("feed, its answer") << Command::Feed << "trickle@/rss/*" << QByteArray("/rss/");
}

// Closing the window while an answer or a thumbnail trickles in ends the transfer at once and quietly (no
// message, no answer file, no window of the request shown), the window closes and the program's loop ends.
void TestWaitStandin::closeEndsTheRequestAndTheProgram()
{
    QFETCH(Command, command);
    QFETCH(QString, fault);
    QFETCH(QByteArray, trickled);
    addFault(fault);
    TfMain &w = f->window();

    std::atomic<qint64> closedMs = -1;
    qint64 endedMs = 0;
    int result = -1;
    {
        const auto closer = actWhenAsked(trickled, [&] {
            QThread::msleep(100);
            closedMs = clock.elapsed();
            user->close();
        });
        QTimer::singleShot(0, &w, [&] { give(command); });
        // A way out should the close not be heard: the program's loop then ends with 1.
        QTimer::singleShot(20000, &w, [] { QCoreApplication::exit(1); });
        result = platform::ui::Application::run(w);
        endedMs = clock.elapsed();
    }

    QCOMPARE(result, 0);
    QVERIFY(closedMs >= 0);
    qInfo("the program's loop ended %lld ms after the close", endedMs - closedMs);
    QVERIFY2(endedMs - closedMs < stopBoundMs, qPrintable(QString::number(endedMs - closedMs)));
    QVERIFY(!w.isVisible());
    QVERIFY2(f->boxes.boxes.isEmpty(), qPrintable(f->boxes.errors().join('|')));
    verifyNoAnswerFile();
    QVERIFY(!windows->comments.isVisible());
    QCOMPARE(profilesShown, 0);
    QVERIFY(w.StopFlag);
}

QTEST_MAIN(TestWaitStandin)
#include "tst_client_service_wait_standin.moc"
