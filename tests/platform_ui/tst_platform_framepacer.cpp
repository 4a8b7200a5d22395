// The window's frame pacer: a shown window of labels whose paints are counted, its frames set by a clock of the
// test's own; and, with the window's wait watch, a blocking transfer that the window waits for.

#include "platform/net/httpdownloader.h"
#include "platform/ui/framepacer.h"
#include "platform/ui/manualframeclock.h"
#include "platform/ui/waitingwindow.h"
#include "tests/platform_net/trickleserver.h"
#include "tests/support/windowimages.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <optional>

using platform::ui::FramePacer;
using platform::ui::ManualFrameClock;

namespace {

// A window of two labels and a stop button; the labels count their paints.
struct TestWindow : QWidget
{
    TestWindow()
    {
        auto *layout = new QVBoxLayout(this);
        for (QWidget *widget : std::initializer_list<QWidget *>{first, second, stop})
            layout->addWidget(widget);
        for (QLabel *label : {first, second})
            label->installEventFilter(this);
        resize(240, 120);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !grabbing)
            ++(watched == first ? firstPaints : secondPaints);
        return false;
    }
    int paints() const { return firstPaints + secondPaints; }

    QLabel *first = new QLabel(QStringLiteral("first"), this);
    QLabel *second = new QLabel(QStringLiteral("second"), this);
    QPushButton *stop = new QPushButton(QStringLiteral("Stop"), this);
    int firstPaints = 0;
    int secondPaints = 0;
    bool grabbing = false; // a grab paints the widgets too, into a picture of its own
};

// What the window system was last given of the window, and the window painted afresh.
QImage onScreen(QWidget &window)
{
    return testsupport::shownImage(window);
}
QImage paintedAfresh(TestWindow &window)
{
    window.grabbing = true;
    const QImage picture = testsupport::paintedAfresh(window);
    window.grabbing = false;
    return picture;
}

} // namespace

class TestFramePacer : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        clock = std::make_unique<ManualFrameClock>();
        window = std::make_unique<TestWindow>();
        pacer = new FramePacer(*window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Whatever showing it left to paint, painted now: the window was painted at the clock's time.
        window->repaint();
        QCoreApplication::processEvents();
        window->firstPaints = window->secondPaints = 0;
    }
    void cleanup()
    {
        window.reset();
        clock.reset();
    }

    void onePaintAFrame_data();
    void onePaintAFrame();
    void releasePaintsTheWindowWhole();
    void paintBeforeWait_data();
    void paintBeforeWait();
    void framePaintingComesBeforeThePaint();
    void waitPaintsWhatWasKept();

private:
    std::unique_ptr<ManualFrameClock> clock;
    std::unique_ptr<TestWindow> window;
    FramePacer *pacer = nullptr; // owned by the window
};

void TestFramePacer::onePaintAFrame_data()
{
    QTest::addColumn<bool>("held");
    QTest::newRow("held") << true;
    QTest::newRow("not held") << false;
}

// Held, changes within a frame of the last paint wait for the frame's end, however often they ask and however
// often messages are processed meanwhile; not held, each is painted when messages are next processed.
void TestFramePacer::onePaintAFrame()
{
    QFETCH(bool, held);
    std::optional<FramePacer::Hold> hold;
    if (held)
        hold.emplace(*pacer);

    for (int i = 0; i < 5; ++i) {
        clock->nowMs += 3;
        window->first->setText(QString::number(i));   // posted: update()
        window->second->setText(QString::number(i));
        window->second->repaint();                    // sent: repaint()
        QCoreApplication::processEvents();
    }
    QCOMPARE(window->secondPaints, held ? 0 : 5);

    clock->nowMs += 1; // 16 ms since the last paint: the frame ends, and the timer paints what waits
    if (held) {
        QTRY_COMPARE(window->firstPaints, 1);
        QCOMPARE(window->secondPaints, 1);
        QCOMPARE(onScreen(*window), paintedAfresh(*window));
    }
    // A frame painted, the next change waits for its own.
    window->firstPaints = window->secondPaints = 0;
    window->first->setText(QStringLiteral("again"));
    QCoreApplication::processEvents();
    QCOMPARE(window->firstPaints, held ? 0 : 1);
}

// Every release paints at once what waits, the inner of two holds too, so that the end of held work leaves the
// window painted whole.
void TestFramePacer::releasePaintsTheWindowWhole()
{
    std::optional<FramePacer::Hold> outer(std::in_place, *pacer);
    {
        const FramePacer::Hold inner(*pacer);
        window->first->setText(QStringLiteral("inner"));
        QCoreApplication::processEvents();
        QCOMPARE(window->firstPaints, 0);
        QVERIFY(onScreen(*window) != paintedAfresh(*window));
    }
    QCOMPARE(window->firstPaints, 1);
    QCOMPARE(onScreen(*window), paintedAfresh(*window));

    // Still held by the outer one: a change waits again, and its release paints it.
    window->second->setText(QStringLiteral("outer, a wider text than before"));
    QCoreApplication::processEvents();
    QCOMPARE(window->secondPaints, 0);
    outer.reset();
    QCOMPARE(window->secondPaints, 1);
    QCOMPARE(onScreen(*window), paintedAfresh(*window));
}

void TestFramePacer::paintBeforeWait_data()
{
    QTest::addColumn<qint64>("sinceLastPaintMs");
    QTest::addColumn<bool>("painted");
    QTest::newRow("painted within the frame") << qint64(15) << false;
    QTest::newRow("a frame since the last paint") << qint64(16) << true;
    QTest::newRow("long since") << qint64(500) << true;
}

// Before the thread blocks, what waits is painted unless the window was painted within the frame.
void TestFramePacer::paintBeforeWait()
{
    QFETCH(qint64, sinceLastPaintMs);
    QFETCH(bool, painted);
    const FramePacer::Hold hold(*pacer);
    clock->nowMs += sinceLastPaintMs;
    window->first->setText(QStringLiteral("Stop"));

    pacer->paintBeforeWait();

    QCOMPARE(window->firstPaints, painted ? 1 : 0);
    QCOMPARE(onScreen(*window) == paintedAfresh(*window), painted);
}

// What is kept for the frame is done before the frame's paint: a label widened then is painted at its new width
// in the same paint.
void TestFramePacer::framePaintingComesBeforeThePaint()
{
    const FramePacer::Hold hold(*pacer);
    int prepared = 0;
    QString kept;
    connect(pacer, &FramePacer::framePainting, this, [&] {
        ++prepared;
        window->first->setText(kept);
        window->first->setFixedWidth(window->first->sizeHint().width());
    });
    kept = QStringLiteral("a text far wider than the first one was");
    window->second->setText(QStringLiteral("asks for a paint"));
    QCoreApplication::processEvents();
    QCOMPARE(prepared, 0);

    clock->nowMs += 16;
    QTRY_COMPARE(window->secondPaints, 1);
    QCOMPARE(prepared, 1);
    QCOMPARE(window->first->text(), kept);
    QCOMPARE(onScreen(*window), paintedAfresh(*window));
}

// A transfer that blocks the thread for longer than a frame paints, as its wait begins, what was kept for the
// frame's end, although the frame clock (standing still) says the frame goes on; that paint is the window's frame,
// so the paint before the next transfer is not made again.
void TestFramePacer::waitPaintsWhatWasKept()
{
    platform::ui::WaitingWindow watch(*window, *window->stop, pacer);
    const FramePacer::Hold hold(*pacer);
    window->first->setText(QStringLiteral("kept for the frame's end"));
    QCoreApplication::processEvents();
    QCOMPARE(window->firstPaints, 0);

    const TrickleServer trickle(10, 20); // 200 ms
    QTemporaryDir dir;
    int paintsAtReturn = -1;
    const bool done = platform::net::HttpFileDownloader().downloadToFile(trickle.base() + QStringLiteral("/slow"),
                                                                          dir.filePath(QStringLiteral("slow")), 1024);
    paintsAtReturn = window->firstPaints;

    QVERIFY(done);
    QCOMPARE(paintsAtReturn, 1);
    QCOMPARE(onScreen(*window), paintedAfresh(*window));
    window->second->setText(QStringLiteral("changed after the wait"));
    pacer->paintBeforeWait();
    QCOMPARE(window->secondPaints, 0);
}

QTEST_MAIN(TestFramePacer)
#include "tst_platform_framepacer.moc"
