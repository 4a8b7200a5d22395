// The window's wait watch: a window that a blocking transfer of its thread would freeze, and a user at it acting
// through the window system from another thread while the transfer waits.

#include "platform/net/httpdownloader.h"
#include "platform/ui/waitingwindow.h"
#include "tests/platform_net/trickleserver.h"
#include "tests/support/windowsystemuser.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <atomic>
#include <functional>
#include <memory>

using platform::net::FileDownloader;
using platform::net::HttpFileDownloader;
using testsupport::WindowSystemUser;

namespace {

// A window with a text box, a stop button, another button and two buttons that light up under the mouse, each
// counting its clicks and paints.
struct TestWindow : QWidget
{
    TestWindow()
    {
        auto *layout = new QVBoxLayout(this);
        for (QWidget *widget : std::initializer_list<QWidget *>{box, stop, other, hoverA, hoverB})
            layout->addWidget(widget);
        other->setFocusPolicy(Qt::NoFocus); // a click on it leaves the keys to the text box
        hoverA->setAutoRaise(true);
        hoverB->setAutoRaise(true);
        connect(stop, &QPushButton::clicked, this, [this] { ++stopClicks; });
        connect(other, &QPushButton::clicked, this, [this] { ++otherClicks; });
        for (QWidget *widget : {hoverA, hoverB})
            widget->installEventFilter(this);
        resize(300, 200);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++hoverPaints;
        return false;
    }

    QLineEdit *box = new QLineEdit(this);
    QPushButton *stop = new QPushButton(QStringLiteral("Stop"), this);
    QPushButton *other = new QPushButton(QStringLiteral("Other"), this);
    QToolButton *hoverA = new QToolButton(this);
    QToolButton *hoverB = new QToolButton(this);
    int stopClicks = 0;
    int otherClicks = 0;
    std::atomic<int> hoverPaints = 0;
};

} // namespace

class TestWaitingWindow : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        window = std::make_unique<TestWindow>();
        watch = std::make_unique<platform::ui::WaitingWindow>(*window, *window->stop);
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        window->box->setFocus();
        user = std::make_unique<WindowSystemUser>(*window);
    }
    void cleanup()
    {
        user.reset();
        watch.reset();
        window.reset();
    }

    void inputWaitsForTheTransferInOrder();
    void stopClickEndsTheTransfer();
    void closeEndsTheTransfer();
    void windowIsPaintedWhileWaiting();

private:
    // Downloads from trickle on this thread while act runs on another once the transfer has begun: how the
    // download ended, and when it ended and when act began and ended, on one clock. atReturn runs as soon as the
    // download has returned, before anything else.
    struct Outcome
    {
        FileDownloader::Result result = FileDownloader::Result::Failed;
        qint64 downloadEndedMs = 0; // on the test's clock
        qint64 actStartedMs = 0;
        qint64 actEndedMs = 0;
        QString file;               // where it downloaded to
    };
    Outcome downloadWhile(const TrickleServer &trickle, const std::function<void()> &act,
                          const std::function<void()> &atReturn)
    {
        Outcome outcome;
        outcome.file = dir.filePath(QString::number(++downloads));
        QElapsedTimer clock;
        clock.start();
        std::unique_ptr<QThread> other(QThread::create([&] {
            while (trickle.requests() == 0)
                QThread::msleep(2);
            outcome.actStartedMs = clock.elapsed();
            act();
            outcome.actEndedMs = clock.elapsed();
        }));
        other->start();
        outcome.result = HttpFileDownloader().download(trickle.base() + QStringLiteral("/slow"), outcome.file, 1024 * 1024);
        outcome.downloadEndedMs = clock.elapsed();
        atReturn();
        // The other thread's last event may still wait for this thread to take it.
        if (!QTest::qWaitFor([&other] { return other->isFinished(); }, 60000))
            qWarning("the user's thread has not ended yet");
        other->wait();
        return outcome;
    }

    QTemporaryDir dir;
    int downloads = 0;
    std::unique_ptr<TestWindow> window;
    std::unique_ptr<platform::ui::WaitingWindow> watch;
    std::unique_ptr<WindowSystemUser> user;
};

// Keys and a click that come while the transfer waits are taken from the window system at once (the user's side
// does not wait for the transfer), handled by nobody while it waits, and handled after it, in order; a timer due
// meanwhile does not fire inside it either. The transfer runs to its end: only the stop button stops it.
void TestWaitingWindow::inputWaitsForTheTransferInOrder()
{
    const TrickleServer trickle(60, 10); // 600 ms
    const QPoint other = user->pointOf(*window->other);
    bool timerFired = false;
    QTimer::singleShot(30, this, [&timerFired] { timerFired = true; });
    QString textAtReturn;
    int clicksAtReturn = -1;
    bool timerFiredAtReturn = true;
    const Outcome outcome = downloadWhile(
        trickle,
        [&] {
            user->type(QStringLiteral("ab"));
            user->click(other);
            user->type(QStringLiteral("c1"));
        },
        [&] {
            textAtReturn = window->box->text();
            clicksAtReturn = window->otherClicks;
            timerFiredAtReturn = timerFired;
        });

    QCOMPARE(outcome.result, FileDownloader::Result::Done);
    QCOMPARE(QFile(outcome.file).size(), qint64(60));
    QVERIFY2(outcome.actEndedMs < outcome.downloadEndedMs,
             qPrintable(QStringLiteral("typed until %1 ms, the transfer ended at %2 ms")
                            .arg(outcome.actEndedMs)
                            .arg(outcome.downloadEndedMs)));
    // Nothing of it was handled inside the transfer...
    QCOMPARE(textAtReturn, QString());
    QCOMPARE(clicksAtReturn, 0);
    QVERIFY(!timerFiredAtReturn);
    // ... and all of it after, in order.
    QTRY_COMPARE(window->box->text(), QStringLiteral("abc1"));
    QCOMPARE(window->otherClicks, 1);
    QCOMPARE(window->stopClicks, 0);
    QTRY_VERIFY(timerFired);
}

// A click on the stop button ends a transfer that would take twenty seconds within a frame or two; the click
// itself is then handled like any other.
void TestWaitingWindow::stopClickEndsTheTransfer()
{
    const TrickleServer trickle(2000, 10);
    const QPoint stop = user->pointOf(*window->stop);
    int clicksAtReturn = -1;
    const Outcome outcome = downloadWhile(
        trickle,
        [&] {
            QThread::msleep(50);
            user->click(stop);
        },
        [&] { clicksAtReturn = window->stopClicks; });

    QCOMPARE(outcome.result, FileDownloader::Result::Stopped);
    qInfo("stopped %lld ms after the click began", outcome.downloadEndedMs - outcome.actStartedMs - 50);
    QVERIFY2(outcome.downloadEndedMs < 2000, qPrintable(QString::number(outcome.downloadEndedMs)));
    QVERIFY(!QFile::exists(outcome.file));
    QCOMPARE(clicksAtReturn, 0);
    QTRY_COMPARE(window->stopClicks, 1);
}

// The window system's close ends the transfer, and the window closes after it.
void TestWaitingWindow::closeEndsTheTransfer()
{
    const TrickleServer trickle(2000, 10);
    bool visibleAtReturn = false;
    const Outcome outcome = downloadWhile(
        trickle,
        [&] {
            QThread::msleep(50);
            user->close();
        },
        [&] { visibleAtReturn = window->isVisible(); });

    QCOMPARE(outcome.result, FileDownloader::Result::Stopped);
    QVERIFY2(outcome.downloadEndedMs < 2000, qPrintable(QString::number(outcome.downloadEndedMs)));
    QVERIFY(visibleAtReturn);
    QTRY_VERIFY(!window->isVisible());
}

// While the transfer waits, the mouse moving over the window lights its buttons up (they are painted), and an
// exposure reaches the window, as they would without the transfer.
void TestWaitingWindow::windowIsPaintedWhileWaiting()
{
    const TrickleServer trickle(2000, 10);
    const QPoint a = user->pointOf(*window->hoverA);
    const QPoint b = user->pointOf(*window->hoverB);
    const QPoint stop = user->pointOf(*window->stop);
    struct ExposeCount : QObject
    {
        std::atomic<int> count = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Expose)
                ++count;
            return false;
        }
    } exposures;
    window->windowHandle()->installEventFilter(&exposures);
    window->hoverPaints = 0;
    int paintsWhileWaiting = 0;
    int exposuresWhileWaiting = 0;
    const Outcome outcome = downloadWhile(
        trickle,
        [&] {
            for (int i = 0; i < 6; ++i) {
                user->moveTo(i % 2 ? b : a);
                QThread::msleep(40);
            }
            user->expose(window->rect());
            QThread::msleep(100);
            paintsWhileWaiting = window->hoverPaints;
            exposuresWhileWaiting = exposures.count;
            user->click(stop);
        },
        [] {});

    QCOMPARE(outcome.result, FileDownloader::Result::Stopped);
    QVERIFY2(paintsWhileWaiting >= 2, qPrintable(QString::number(paintsWhileWaiting)));
    QCOMPARE(exposuresWhileWaiting, 1);
}

QTEST_MAIN(TestWaitingWindow)
#include "tst_platform_waitingwindow.moc"
