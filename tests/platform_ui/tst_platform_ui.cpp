/*
 * Tests for the platform UI layer: the full stop of error texts, the guard that turns thrown
 * failures into error boxes, the message-loop helpers and the main loop's end, the screen cursor,
 * bars and their buttons, the progress item's caption layout, the combo box's edit line, pictures,
 * text boxes, the file dialog and glyph buttons. Message boxes and file dialogs go to recorders
 * scoped to each test, so tests read what would have been shown and the answers given back. The
 * helpers in the unnamed namespace build picture bytes, pick combo lines with the mouse, count
 * layout requests and build a window laid out as a program does. Before every test the application
 * title is set, and message boxes must show it as their caption.
 */
#include "platform/ui/application.h"
#include "platform/ui/bar.h"
#include "platform/ui/barbutton.h"
#include "platform/ui/combobox.h"
#include "platform/ui/dialogrecorder.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/glyphbutton.h"
#include "platform/ui/guard.h"
#include "platform/ui/loop/messageloop.h"
#include "platform/ui/messagerecorder.h"
#include "platform/ui/picture.h"
#include "platform/ui/progressitem.h"
#include "platform/ui/loop/screencursor.h"
#include "platform/ui/textbox.h"
#include "tests/support/testfiles.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <stdexcept>

using namespace platform::ui;
using namespace platform::ui::loop;

namespace {

using ComboStep = std::function<void(ComboBox &)>;

// A picture of one colour in a file format.
QByteArray pictureFile(const QColor &colour, const char *format)
{
    // An 8 by 6 picture; a successful load is later told apart from the 10 by 10 picture set
    // before it by this size.
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes;
}

// The colour of a picture's middle; JPEG shifts colours a little, so a near colour counts.
bool shows(const QPixmap &pixmap, const QColor &colour)
{
    // Only the middle pixel is read; each channel may differ by under 40, which allows for JPEG's
    // shifts while red and blue stay far apart.
    const QColor seen = pixmap.toImage().pixelColor(pixmap.width() / 2, pixmap.height() / 2);
    return qAbs(seen.red() - colour.red()) < 40 && qAbs(seen.green() - colour.green()) < 40
        && qAbs(seen.blue() - colour.blue()) < 40;
}

// Picks a line of the combo's list with the mouse, as the user does.
void pickFromList(ComboBox &combo, int row)
{
    // The pick goes through the popup's own mouse handling at the row's centre, as a user's pick
    // does, instead of setting the index directly.
    combo.showPopup();
    QAbstractItemView *popup = combo.view();
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, popup->visualRect(popup->model()->index(row, 0)).center());
}

// Counts the layout requests a widget receives.
class LayoutRequestCounter : public QObject
{
public:
    // The filter sits on the widget itself, so only requests delivered to that widget count, not
    // those of its children.
    explicit LayoutRequestCounter(QWidget &widget) { widget.installEventFilter(this); }
    int requests = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            ++requests;
        // Returning false lets every event go on to the widget, so counting never changes the
        // layout.
        return false;
    }
};

// A main window with a progress item on a bottom bar, a button after it, as a program lays it out.
struct ProgressWindow
{
    // Settling after show lets every layout level finish, so tests start from a laid-out window.
    ProgressWindow()
    {
        window.resize(600, 300);
        auto *bars = new BarManager(window); // owned by the window
        Bar *bottom = bars->addBar(QStringLiteral("Bottom"), Qt::BottomToolBarArea);
        // The caption "Finded" is set before the item joins the bar, so the first layout already
        // has it.
        item = new ProgressItem(bottom);
        item->setCaption(QStringLiteral("Finded"));
        bottom->addControl(item);
        after = bottom->addButton(QStringLiteral("after"), QStringLiteral("After"), QString());
        window.show();
        settle();
    }
    // The first QLabel found under the item, taken as its caption.
    QLabel *caption() const { return item->findChild<QLabel *>(); }
    // A change of size goes up the layouts one posted request a level: lets every level have its turn.
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    // The window is declared first and destroyed last; item and after are owned by widgets inside
    // it and must not be deleted here.
    QMainWindow window;
    ProgressItem *item = nullptr;
    BarButton *after = nullptr;
};

// A window that refuses to close as long as it is told to.
class StubbornWindow : public QWidget
{
public:
    // While true, close events are ignored and the window stays open.
    bool refuse = false;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (refuse)
            event->ignore();
        else
            QWidget::closeEvent(event);
    }
};

} // namespace

// The application title set in init is the caption every recorded box must carry.
class PlatformUiTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { Application::setTitle(QStringLiteral("Title :)")); }

    void errorTextAppendsFullStopAfterCharactersSortingAfterIt_data();
    void errorTextAppendsFullStopAfterCharactersSortingAfterIt();
    void guardShowsUncaughtFailureOnceAndEndsTheHandler_data();
    void guardShowsUncaughtFailureOnceAndEndsTheHandler();
    void guardedSlotKeepsExceptionsOutOfSignalDispatch();
    void plainMessageHasNoErrorIconAndTheTitle();
    void processMessagesRunsWaitingWorkAndTheHook();
    void processMessagesUntilWaitsForWorkAndItsTime();
    void loopEndsWhenMainWindowClosesWithOtherWindowsOpen();
    void refusedCloseKeepsLoopRunning();
    void defaultCursorClearsEveryOverride();
    void clickNeverFlipsLoweredState();
    void itemVisibilityGoesThroughTheBar();
    void userClosableBarHasCloseButtonOthersNone();
    void progressPositionStaysWithinZeroAndMax_data();
    void progressPositionStaysWithinZeroAndMax();
    void progressCaptionOfSameWidthLeavesWindowLayoutAlone();
    void progressCaptionIsShownWhole_data();
    void progressCaptionIsShownWhole();
    void progressCaptionSizeWaitsForTheFrameWhileHeld();
    void comboListChangesKeepTextAndRaiseNoChange();
    void comboListChangesLeaveTheEditLineAlone_data();
    void comboListChangesLeaveTheEditLineAlone();
    void comboReportsTypedAndPickedText();
    void comboPicksFromTheNewListAfterAChange_data();
    void comboPicksFromTheNewListAfterAChange();
    void comboKeepsTypedTextAsTyped_data();
    void comboKeepsTypedTextAsTyped();
    void pictureShowsAFileOnlyWhenItHoldsAPicture_data();
    void pictureShowsAFileOnlyWhenItHoldsAPicture();
    void pictureIsStretchedOverTheWholeBox();
    void pictureReportsALeftClickInside_data();
    void pictureReportsALeftClickInside();
    void textBoxReportsKeyAndStillTakesIt();
    void fileDialogKeepsNameOnCancel();
    void glyphButtonLeavesGlyphOutWhereCaptionWouldNotFit_data();
    void glyphButtonLeavesGlyphOutWhereCaptionWouldNotFit();
};

void PlatformUiTest::errorTextAppendsFullStopAfterCharactersSortingAfterIt_data()
{
    // A full stop is added after a last character whose code sorts after the stop: "/" comes after
    // ".", as do digits and letters, so "a/" becomes "a/.", while "!", ")" and "-" come before it
    // and stay as they are. A message already ending in a stop keeps one, and an empty message
    // stays empty.
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "Stream read error" << "Stream read error.";
    QTest::newRow("slash sorts after the stop") << "a/" << "a/.";
    QTest::newRow("digit") << "code 7" << "code 7.";
    QTest::newRow("non-ASCII letter") << QStringLiteral("hata ğ") << QStringLiteral("hata ğ.");
    QTest::newRow("exclamation") << "Internet Connection Problem!" << "Internet Connection Problem!";
    QTest::newRow("question and exclamation") << "*headlines* file Error?!" << "*headlines* file Error?!";
    QTest::newRow("parenthesis") << "List index out of bounds (0)" << "List index out of bounds (0)";
    QTest::newRow("already a stop") << "Done." << "Done.";
    QTest::newRow("hyphen sorts before") << "x-" << "x-";
    QTest::newRow("empty") << "" << "";
}

void PlatformUiTest::errorTextAppendsFullStopAfterCharactersSortingAfterIt()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(Application::errorText(message), shown);
}

void PlatformUiTest::guardShowsUncaughtFailureOnceAndEndsTheHandler_data()
{
    // Kind 0 throws the platform's failure, 1 a standard exception, 2 nothing; the expected text
    // is the message with the added full stop.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expected");
    QTest::newRow("platform failure") << 0 << "No active document.";
    QTest::newRow("standard exception") << 1 << "bad thing.";
    QTest::newRow("nothing thrown") << 2 << "";
}

void PlatformUiTest::guardShowsUncaughtFailureOnceAndEndsTheHandler()
{
    QFETCH(int, kind);
    QFETCH(QString, expected);
    // Collects each message box shown while it lives as a record with kind, caption and text.
    ScopedMessageRecorder recorder;
    bool ranToTheEnd = false;
    // The throw ends the handler before its last line, and guard itself returns so the test goes
    // on; both kinds of exception give one error box with the title and the stopped text.
    guard([&] {
        if (kind == 0)
            throw platform::core::Failure(QStringLiteral("No active document"));
        if (kind == 1)
            throw std::runtime_error("bad thing");
        ranToTheEnd = true;
    });
    if (expected.isEmpty()) {
        QVERIFY(recorder.boxes.isEmpty());
        QVERIFY(ranToTheEnd);
        return;
    }
    QVERIFY(!ranToTheEnd);
    QCOMPARE(recorder.boxes.size(), 1);
    QCOMPARE(recorder.boxes[0].kind, MessageRecorder::Kind::Error);
    QCOMPARE(recorder.boxes[0].caption, QStringLiteral("Title :)"));
    QCOMPARE(recorder.boxes[0].text, expected);
}

void PlatformUiTest::guardedSlotKeepsExceptionsOutOfSignalDispatch()
{
    ScopedMessageRecorder recorder;
    Bar bar(QStringLiteral("B"));
    BarButton *button = bar.addButton(QStringLiteral("b"), QStringLiteral("Go"), QStringLiteral("Go"));
    int after = 0;
    // guarded wraps the slot so its failure is reported as an error box inside the slot; both
    // handlers connect to the same click.
    connect(button, &BarButton::clicked, &bar, guarded([](bool) { throw platform::core::Failure(QStringLiteral("first")); }));
    connect(button, &BarButton::clicked, &bar, [&] { ++after; });
    button->click();
    // The failure ended its own handler only: the next handler of the click still ran.
    QCOMPARE(recorder.errors(), QStringList{QStringLiteral("first.")});
    QCOMPARE(after, 1);
}

void PlatformUiTest::plainMessageHasNoErrorIconAndTheTitle()
{
    ScopedMessageRecorder recorder;
    Application::showMessage(QStringLiteral("Folder is cleared"));
    QCOMPARE(recorder.boxes.size(), 1);
    QCOMPARE(recorder.boxes[0].kind, MessageRecorder::Kind::Plain);
    QCOMPARE(recorder.boxes[0].caption, QStringLiteral("Title :)"));
    QCOMPARE(recorder.boxes[0].text, QStringLiteral("Folder is cleared"));   // no full stop added
}

// The hook is called for each processMessages while it lives, the nested call included.
void PlatformUiTest::processMessagesRunsWaitingWorkAndTheHook()
{
    QList<int> hookCalls;
    int queued = 0;
    int nested = 0;
    {
        ScopedProcessMessagesHook hook([&](int call) { hookCalls.append(call); });
        QMetaObject::invokeMethod(this, [&] {
            ++queued;
            // Handlers may process messages themselves, nested inside the outer call.
            QMetaObject::invokeMethod(this, [&] { ++nested; }, Qt::QueuedConnection);
            platform::ui::loop::processMessages();
        }, Qt::QueuedConnection);
        // A queued call waits for messages to be processed, so nothing has run yet.
        QCOMPARE(queued, 0);
        platform::ui::loop::processMessages();
        QCOMPARE(queued, 1);
        // The inner call ran the nested work before the outer call returned.
        QCOMPARE(nested, 1);
    }
    QCOMPARE(hookCalls, (QList<int>{1, 2}));
    platform::ui::loop::processMessages();   // the hook is gone with its scope
    QCOMPARE(hookCalls.size(), 2);
}

void PlatformUiTest::processMessagesUntilWaitsForWorkAndItsTime()
{
    int rounds = 0;
    const ScopedProcessMessagesHook hook([&](int) { ++rounds; });
    QVERIFY(platform::ui::loop::processMessagesUntil([] { return true; }, 1000));
    QCOMPARE(rounds, 0); // already done: nothing processed

    bool fired = false;
    // The condition turns true only when the timer's message is handled 30 ms later.
    QTimer::singleShot(30, [&] { fired = true; });
    QElapsedTimer clock;
    clock.start();
    QVERIFY(platform::ui::loop::processMessagesUntil([&] { return fired; }, 5000));
    // Well under the 5 s limit: the wait ends as soon as the condition holds.
    QVERIFY(clock.elapsed() < 4000);
    // Asleep until the timer's message came, not round after round.
    QVERIFY2(rounds < 10, qPrintable(QString::number(rounds)));

    clock.restart();
    // A condition that never holds returns false after about the 100 ms given; 95 allows for a
    // coarse clock, and 3000 bounds the wait.
    QVERIFY(!platform::ui::loop::processMessagesUntil([] { return false; }, 100));
    QVERIFY(clock.elapsed() >= 95);
    QVERIFY(clock.elapsed() < 3000);
}

void PlatformUiTest::loopEndsWhenMainWindowClosesWithOtherWindowsOpen()
{
    QWidget mainWindow;
    QWidget other;
    other.show();
    bool timedOut = false;
    // The timers have the main window as context, so none can fire once it is gone; the 5 s one
    // ends a loop that would hang and marks the run as timed out.
    QTimer::singleShot(0, &mainWindow, [&] { mainWindow.close(); });
    QTimer::singleShot(5000, &mainWindow, [&] { timedOut = true; QCoreApplication::exit(1); });
    // The loop ends with 0 when the main window closes, although another window stays visible.
    QCOMPARE(Application::run(mainWindow), 0);
    QVERIFY(!timedOut);
    QVERIFY(other.isVisible());
    // Restores the application's default of quitting when the last window closes, for the tests
    // that follow.
    QApplication::setQuitOnLastWindowClosed(true);
}

void PlatformUiTest::refusedCloseKeepsLoopRunning()
{
    StubbornWindow mainWindow;
    mainWindow.refuse = true;
    bool stillRunning = false;
    // The first close at once is refused; 50 ms later the window still being visible shows the
    // loop kept running, and the second close is let through.
    QTimer::singleShot(0, &mainWindow, [&] { mainWindow.close(); });
    QTimer::singleShot(50, &mainWindow, [&] {
        stillRunning = mainWindow.isVisible();
        mainWindow.refuse = false;
        mainWindow.close();
    });
    // Quits a loop that did not end by itself within 5 s.
    QTimer::singleShot(5000, &mainWindow, [&] { QCoreApplication::quit(); });
    Application::run(mainWindow);
    QVERIFY(stillRunning);
    QVERIFY(!mainWindow.isVisible());
    QApplication::setQuitOnLastWindowClosed(true);
}

void PlatformUiTest::defaultCursorClearsEveryOverride()
{
    // Setting the hourglass twice must still need one call to clear it below.
    setScreenCursor(ScreenCursor::HourGlass);
    setScreenCursor(ScreenCursor::HourGlass);
    QCOMPARE(screenCursor(), ScreenCursor::HourGlass);
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QGuiApplication::setOverrideCursor(Qt::CrossCursor);   // one pushed by someone else
    setScreenCursor(ScreenCursor::Default);
    QCOMPARE(screenCursor(), ScreenCursor::Default);
    // The default cursor removes every override, ours twice over and the one pushed by other code.
    QVERIFY(!QGuiApplication::overrideCursor());
}

void PlatformUiTest::clickNeverFlipsLoweredState()
{
    Bar bar(QStringLiteral("B"));
    BarButton *button = bar.addButton(QStringLiteral("b"), QStringLiteral("Go"), QStringLiteral("Go"));
    bar.show();
    QSignalSpy clicks(button, &BarButton::clicked);
    // The lowered state is set only through setLowered; a click reports itself and leaves the
    // state as it was, in both states.
    button->setLowered(true);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicks.size(), 1);
    QVERIFY(button->lowered());
    button->setLowered(false);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicks.size(), 2);
    QVERIFY(!button->lowered());
}

void PlatformUiTest::itemVisibilityGoesThroughTheBar()
{
    Bar bar(QStringLiteral("B"));
    BarButton *first = bar.addButton(QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("A"));
    BarButton *second = bar.addButton(QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("B"));
    // Hidden before the bar is shown, so the button never appears.
    second->setItemVisible(false);
    bar.show();
    QVERIFY(first->isVisible());
    QVERIFY(!second->isVisible());
    QVERIFY(!second->itemVisible());
    first->setItemVisible(false);
    second->setItemVisible(true);
    // itemVisible reports the new value at once, while the widgets follow later, so isVisible is
    // polled.
    QVERIFY(!first->itemVisible());
    QVERIFY(second->itemVisible());
    QTRY_VERIFY(!first->isVisible());
    QTRY_VERIFY(second->isVisible());
}

void PlatformUiTest::userClosableBarHasCloseButtonOthersNone()
{
    QMainWindow window;
    BarManager bars(window);
    Bar *fixed = bars.addBar(QStringLiteral("Fixed"), Qt::TopToolBarArea);
    // The third argument adds the bar as closable; setUserClosable then gives it a close button
    // found by its object name.
    Bar *closable = bars.addBar(QStringLiteral("Closable"), Qt::TopToolBarArea, true);
    closable->setUserClosable(true);
    window.show();
    QCOMPARE(bars.count(), 2);
    QCOMPARE(bars.bar(1), closable);
    QVERIFY(!fixed->findChild<QToolButton *>(QStringLiteral("barCloseButton")));
    // The fixed bar cannot be hidden through its toggle action, nor through a window menu of bars.
    QVERIFY(!fixed->toggleViewAction()->isEnabled());
    QVERIFY(!window.createPopupMenu() || window.contextMenuPolicy() == Qt::NoContextMenu);
    auto *close = closable->findChild<QToolButton *>(QStringLiteral("barCloseButton"));
    QVERIFY(close);
    QVERIFY(closable->isVisible());
    // The close button hides its own bar only.
    close->click();
    QVERIFY(!closable->isVisible());
    QVERIFY(fixed->isVisible());
}

void PlatformUiTest::progressPositionStaysWithinZeroAndMax_data()
{
    // Positions are kept within zero and max; a max of zero or below keeps zero whatever the
    // position.
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("kept");
    QTest::newRow("inside") << 1234 << 50 << 50;
    QTest::newRow("at max") << 1234 << 1234 << 1234;
    QTest::newRow("above max") << 10 << 11 << 10;
    QTest::newRow("negative") << 10 << -3 << 0;
    QTest::newRow("zero max") << 0 << 5 << 0;
    QTest::newRow("negative max") << -5 << 3 << 0;
}

void PlatformUiTest::progressPositionStaysWithinZeroAndMax()
{
    QFETCH(int, max);
    QFETCH(int, position);
    QFETCH(int, kept);
    ProgressItem item;
    item.setMax(max);
    item.setPosition(position);
    // The max is reported as set, even when negative, while the position is clamped.
    QCOMPARE(item.max(), max);
    QCOMPARE(item.position(), kept);
    const auto *bar = item.findChild<QProgressBar *>();
    QCOMPARE(bar->value(), kept);
    // The progress bar itself also shows the kept position.
    QVERIFY2(bar->maximum() > bar->minimum(), "an empty range shows a busy bar, not a position");
}

void PlatformUiTest::progressCaptionOfSameWidthLeavesWindowLayoutAlone()
{
    // A list fill changes the caption at every video; a new layout of the whole window each time costs more
    // than the rest of the fill's painting.
    ProgressWindow fixture;
    fixture.item->setCaption(QStringLiteral("10/999 Video"));
    // The starting caption has the same digit count as the loop's, and is settled before the
    // counter is installed, so its own relayout is not counted.
    fixture.settle();
    const LayoutRequestCounter windowLayouts(fixture.window);
    const QFontMetrics metrics(fixture.caption()->font());
    QString previous = fixture.item->caption();
    int sameWidth = 0;
    // 11 to 99 keep the digit count; only where the font gives the new caption the old one's width
    // must no layout request reach the window.
    for (int n = 11; n < 100; ++n) {
        const QString caption = QStringLiteral("%1/999 Video").arg(n);
        const int before = windowLayouts.requests;
        fixture.item->setCaption(caption);
        fixture.settle();
        QCOMPARE(fixture.caption()->text(), caption);
        if (metrics.horizontalAdvance(caption) == metrics.horizontalAdvance(previous)) {
            ++sameWidth;
            QCOMPARE(windowLayouts.requests, before);
        }
        previous = caption;
    }
    // Guards against a font where every caption has its own width, which would leave the check
    // unused.
    QVERIFY2(sameWidth > 0, "the font gave every caption another width: nothing was checked");
}

void PlatformUiTest::progressCaptionIsShownWhole_data()
{
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("growing") << QStringList{"1/999 Video", "10/999 Video", "1000/999 Video"};
    QTest::newRow("shrinking") << QStringList{"1000/999 Video", "Finded", "x"};
    QTest::newRow("long") << QStringList{"Searching for every video with a long title", "7/8 Video"};
    QTest::newRow("empty and back") << QStringList{"", "Finded"};
}

void PlatformUiTest::progressCaptionIsShownWhole()
{
    QFETCH(QStringList, captions);
    ProgressWindow fixture;
    // A failed QCOMPARE or QVERIFY returns from this lambda only, so the callers check
    // currentTestFailed after it.
    const auto shownWhole = [&fixture](const QString &caption) {
        const QLabel *label = fixture.caption();
        QCOMPARE(fixture.item->caption(), caption);
        QCOMPARE(label->text(), caption);
        QVERIFY(label->isVisible());
        // Wide enough for its text, and neither cut by the item nor covered by what follows it.
        QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(caption));
        QVERIFY(label->height() >= QFontMetrics(label->font()).height());
        QVERIFY(fixture.item->rect().contains(label->geometry()));
        const auto *bar = fixture.item->findChild<QProgressBar *>();
        // The progress bar starts at or after the label's right edge, so it does not cover the
        // caption.
        QVERIFY(bar->geometry().left() >= label->geometry().right());
        // The button after the item starts at or past the item's right edge in window coordinates,
        // so the item is not covered either.
        QVERIFY(fixture.after->mapTo(&fixture.window, QPoint(0, 0)).x()
                >= fixture.item->mapTo(&fixture.window, QPoint(fixture.item->width(), 0)).x());
    };
    for (const QString &caption : captions) {
        fixture.item->setCaption(caption);
        fixture.settle();
        shownWhole(caption);
        if (QTest::currentTestFailed())
            return;
    }
    // The window's font grows while the caption stays: the caption takes the room the new font needs.
    QFont larger = fixture.window.font();
    // QFontInfo gives the pixel size actually used, even for a font set in points; doubling it
    // makes every caption need more room.
    larger.setPixelSize(QFontInfo(larger).pixelSize() * 2);
    fixture.window.setFont(larger);
    fixture.settle();
    shownWhole(captions.last());
}

// A fill sets the caption at every video and holds its size meanwhile: the text is shown at once, and the
// caption takes its size when the frame asks for it, or when the last hold ends.
void PlatformUiTest::progressCaptionSizeWaitsForTheFrameWhileHeld()
{
    ProgressWindow fixture;
    const QLabel *label = fixture.caption();
    const int before = label->width();
    // Holds are counted: two holds need two releases.
    fixture.item->holdCaptionSize();
    fixture.item->holdCaptionSize();
    fixture.item->setCaption(QStringLiteral("1000/999 Video"));
    fixture.settle();
    QCOMPARE(label->text(), fixture.item->caption());
    QCOMPARE(label->width(), before);
    // The text is the new one while the width stays the old one, too narrow for the new text.
    QVERIFY(label->width() < label->sizeHint().width());

    // Fitting gives the caption its size although both holds remain.
    fixture.item->fitCaption();
    fixture.settle();
    QCOMPARE(label->size(), label->sizeHint());

    const int fitted = label->width();
    fixture.item->setCaption(QStringLiteral("1000/999 Video, and wider still"));
    fixture.item->releaseCaptionSize();
    fixture.settle();
    // The new wider caption and one release still leave one hold, so the width stays as fitted.
    QCOMPARE(label->width(), fitted); // one hold is left
    fixture.item->releaseCaptionSize();
    fixture.settle();
    // The last release sizes the caption to its text, wider than before.
    QCOMPARE(label->size(), label->sizeHint());
    QVERIFY(label->width() > fitted);
}

void PlatformUiTest::comboListChangesKeepTextAndRaiseNoChange()
{
    ComboBox combo;
    QSignalSpy changes(&combo, &ComboBox::changed);
    combo.appendItem(QStringLiteral("first line"));   // a first item must not become the text
    // Appending to an empty list does not make the first item the text.
    QCOMPARE(combo.text(), QString());
    combo.setText(QStringLiteral("typed"));
    QCOMPARE(changes.size(), 1);
    combo.appendItems({QStringLiteral("alice Upload:1"), QStringLiteral("bob Upload:2")});
    // Filling, clearing and filling again keep the typed text, select no line and raise no change.
    combo.clearItems();
    combo.appendItem(QStringLiteral("carol Upload:3"));
    QCOMPARE(combo.text(), QStringLiteral("typed"));
    QCOMPARE(combo.items(), QStringList{QStringLiteral("carol Upload:3")});
    QCOMPARE(combo.currentIndex(), -1);
    QCOMPARE(changes.size(), 1);
}

void PlatformUiTest::comboListChangesLeaveTheEditLineAlone_data()
{
    QTest::addColumn<ComboStep>("before");   // brings the edit line into the state that must survive
    QTest::addColumn<ComboStep>("change");
    QTest::addColumn<QStringList>("items");

    // "hello world" has 11 characters, so four steps left put the cursor at 7.
    const ComboStep typedInTheMiddle = [](ComboBox &combo) {
        combo.appendItems({QStringLiteral("music"), QStringLiteral("video")});
        QTest::keyClicks(combo.lineEdit(), QStringLiteral("hello world"));
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(combo.lineEdit(), Qt::Key_Left);
    };
    const ComboStep selectedBackwards = [](ComboBox &combo) {
        combo.setText(QStringLiteral("hello world"));
        combo.lineEdit()->setSelection(8, -5);   // the cursor at the selection's start
    };
    const ComboStep selectedForwards = [](ComboBox &combo) {
        combo.setText(QStringLiteral("hello world"));
        // Selects "llo " with the cursor at its end, at 6.
        combo.lineEdit()->setSelection(2, 4);
    };
    const ComboStep picked = [](ComboBox &combo) {
        combo.appendItems({QStringLiteral("music"), QStringLiteral("video")});
        // Picks "video", the second line.
        pickFromList(combo, 1);
        QCOMPARE(combo.currentIndex(), 1);
    };
    const ComboStep pickedThenEdited = [](ComboBox &combo) {
        combo.appendItems({QStringLiteral("music"), QStringLiteral("video")});
        pickFromList(combo, 0);
        // Backspace turns the picked "video" into "vide", which is no line of the list.
        QTest::keyClick(combo.lineEdit(), Qt::Key_Backspace);
    };
    const ComboStep presetToFirstEntry = [](ComboBox &combo) {
        // The fill of a tag list: the entries, then the text, then the last entry.
        combo.setText(QStringLiteral("old"));
        combo.clearItems();
        combo.appendItems({QStringLiteral("music"), QStringLiteral("video")});
        // The text equals the first line yet must not count as picking it.
        combo.setText(QStringLiteral("music"));
    };
    const ComboStep empty = [](ComboBox &) {};

    const ComboStep clear = [](ComboBox &combo) { combo.clearItems(); };
    const ComboStep appendOne = [](ComboBox &combo) { combo.appendItem(QStringLiteral("live")); };
    const ComboStep clearAndFill = [](ComboBox &combo) {
        combo.clearItems();
        combo.appendItem(QStringLiteral("music"));   // the first entry of an empty list
        // An empty line between two others is kept as a line.
        combo.appendItems({QString(), QStringLiteral("video")});
    };

    QTest::newRow("typed, list cleared") << typedInTheMiddle << clear << QStringList();
    QTest::newRow("typed, list refilled") << typedInTheMiddle << clearAndFill
                                          << QStringList({"music", "", "video"});
    QTest::newRow("selection towards the start, list refilled") << selectedBackwards << clearAndFill
                                                                << QStringList({"music", "", "video"});
    QTest::newRow("selection towards the end, first entry of an empty list")
        << selectedForwards << appendOne << QStringList({"live"});
    QTest::newRow("picked, list cleared") << picked << clear << QStringList();
    QTest::newRow("picked, entry added") << picked << appendOne << QStringList({"music", "video", "live"});
    QTest::newRow("picked and edited, list refilled") << pickedThenEdited << clearAndFill
                                                      << QStringList({"music", "", "video"});
    QTest::newRow("preset to the first entry, last entry added")
        << presetToFirstEntry << appendOne << QStringList({"music", "video", "live"});
    QTest::newRow("empty text, first entry of an empty list") << empty << appendOne << QStringList({"live"});
}

void PlatformUiTest::comboListChangesLeaveTheEditLineAlone()
{
    QFETCH(ComboStep, before);
    QFETCH(ComboStep, change);
    QFETCH(QStringList, items);
    ComboBox combo;
    combo.show();
    before(combo);
    QLineEdit *line = combo.lineEdit();
    // The edit line's text, cursor and selection are taken after the step, and the spy starts
    // after it, so only the list change is checked.
    const QString text = line->text();
    const int cursor = line->cursorPosition();
    const int selectionStart = line->selectionStart();
    const QString selected = line->selectedText();
    QSignalSpy changes(&combo, &ComboBox::changed);

    change(combo);

    QCOMPARE(combo.items(), items);
    QCOMPARE(combo.text(), text);
    QCOMPARE(line->cursorPosition(), cursor);
    QCOMPARE(line->selectionStart(), selectionStart);
    QCOMPARE(line->selectedText(), selected);
    // No line is current after any change, even when the text equals a line.
    QCOMPARE(combo.currentIndex(), -1);
    QCOMPARE(changes.size(), 0);
}

void PlatformUiTest::comboReportsTypedAndPickedText()
{
    ComboBox combo;
    combo.appendItems({QStringLiteral("alice Upload:1"), QStringLiteral("bob Upload:2")});
    combo.show();
    QSignalSpy changes(&combo, &ComboBox::changed);
    // Each typed key raises one change.
    QTest::keyClicks(combo.lineEdit(), QStringLiteral("ab"));
    QCOMPARE(changes.size(), 2);
    QCOMPARE(combo.text(), QStringLiteral("ab"));
    QTest::keyClick(combo.lineEdit(), Qt::Key_Return);   // Enter adds no line
    // The list still has two lines.
    QCOMPARE(combo.count(), 2);
    combo.showPopup();
    QAbstractItemView *popup = combo.view();
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, popup->visualRect(popup->model()->index(1, 0)).center());
    // A mouse pick sets the line's text and raises the third change.
    QCOMPARE(combo.text(), QStringLiteral("bob Upload:2"));
    QCOMPARE(changes.size(), 3);
}

void PlatformUiTest::comboPicksFromTheNewListAfterAChange_data()
{
    QTest::addColumn<ComboStep>("pick");
    QTest::addColumn<QString>("text");
    // The old list held "video" at the second line, and it was the current line.
    QTest::newRow("second line by mouse") << ComboStep([](ComboBox &combo) { pickFromList(combo, 1); }) << "live";
    QTest::newRow("first line by mouse") << ComboStep([](ComboBox &combo) { pickFromList(combo, 0); }) << "music";
    QTest::newRow("arrow down") << ComboStep([](ComboBox &combo) {
        QTest::keyClick(combo.lineEdit(), Qt::Key_Down);
    }) << "music";
}

void PlatformUiTest::comboPicksFromTheNewListAfterAChange()
{
    QFETCH(ComboStep, pick);
    QFETCH(QString, text);
    ComboBox combo;
    combo.show();
    combo.appendItems({QStringLiteral("tag"), QStringLiteral("video")});
    pickFromList(combo, 1);
    // The old list had "video" current; clearing and refilling must forget that line.
    combo.clearItems();
    combo.appendItems({QStringLiteral("music"), QStringLiteral("live")});
    combo.setText(QStringLiteral("typed"));
    // The spy starts after the typed text, so exactly the pick's change is counted.
    QSignalSpy changes(&combo, &ComboBox::changed);
    pick(combo);
    QCOMPARE(combo.text(), text);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(combo.items(), QStringList({"music", "live"}));
}

void PlatformUiTest::comboKeepsTypedTextAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("ending");   // what ends the typing: 0 nothing, else the key, -1 the focus going
    QTest::newRow("start of an entry") << "a" << 0;
    QTest::newRow("longer start of an entry") << "alice Up" << 0;
    QTest::newRow("start in another case") << "BO" << 0;
    QTest::newRow("start of an entry, Enter") << "ali" << int(Qt::Key_Return);
    QTest::newRow("an entry in another case, Enter") << "alice upload:1" << int(Qt::Key_Return);
    QTest::newRow("an entry in another case, keypad Enter") << "BOB UPLOAD:2" << int(Qt::Key_Enter);
    QTest::newRow("a whole entry, Enter") << "bob Upload:2" << int(Qt::Key_Return);
    QTest::newRow("no entry, Enter") << "carol" << int(Qt::Key_Return);
    QTest::newRow("an entry in another case, focus goes") << "Alice Upload:1" << -1;
    QTest::newRow("start of an entry, focus goes") << "b" << -1;
}

// What the user types into the focused combo stays as typed, however it begins and however the typing ends:
// nothing completes it from the list, changes its case, adds it to the list or puts an entry in its place.
void PlatformUiTest::comboKeepsTypedTextAsTyped()
{
    QFETCH(QString, typed);
    QFETCH(int, ending);
    // A second line edit takes the focus for the rows that end the typing by leaving the combo.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *combo = new ComboBox(&window);
    auto *other = new QLineEdit(&window);
    layout->addWidget(combo);
    layout->addWidget(other);
    combo->appendItems({QStringLiteral("alice Upload:1"), QStringLiteral("bob Upload:2")});
    window.show();
    // The window must be active, or key clicks and focus changes would not act as a user's.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    combo->setFocus();
    QVERIFY(combo->hasFocus());
    QSignalSpy changes(combo, &ComboBox::changed);

    // A positive ending is sent as a key, while -1 moves the focus to the other line edit.
    QTest::keyClicks(combo->lineEdit(), typed);
    if (ending > 0)
        QTest::keyClick(combo->lineEdit(), Qt::Key(ending));
    else if (ending < 0)
        other->setFocus();

    QCOMPARE(combo->text(), typed);
    QCOMPARE(combo->lineEdit()->selectedText(), QString());
    QCOMPARE(combo->items(), QStringList({"alice Upload:1", "bob Upload:2"}));
    QCOMPARE(combo->currentIndex(), -1);
    QCOMPARE(changes.size(), typed.size());   // one for every key, none besides
}

void PlatformUiTest::pictureShowsAFileOnlyWhenItHoldsAPicture_data()
{
    QTest::addColumn<QString>("name");   // in a temporary folder; empty: the empty file name
    QTest::addColumn<QByteArray>("bytes");   // "<none>": no file of that name
    QTest::addColumn<bool>("loaded");
    // The content decides, not the name: a PNG under a JPEG name and a JPEG with no suffix load,
    // while JPEG's first four bytes followed by filler do not.
    const QByteArray blueJpeg = pictureFile(Qt::blue, "JPG");
    QTest::newRow("JPEG") << "7.jpg" << blueJpeg << true;
    QTest::newRow("PNG under a JPEG name") << "7.jpg" << pictureFile(Qt::blue, "PNG") << true;
    QTest::newRow("JPEG without a suffix") << "7" << blueJpeg << true;
    QTest::newRow("missing") << "7.jpg" << QByteArray("<none>") << false;
    QTest::newRow("no number in the name") << ".jpg" << QByteArray("<none>") << false;
    QTest::newRow("empty file") << "7.jpg" << QByteArray() << false;
    QTest::newRow("error page") << "7.jpg" << QByteArray("<html><body>Service Unavailable</body></html>") << false;
    QTest::newRow("JPEG start, then rubbish") << "7.jpg" << (blueJpeg.left(4) + QByteArray(600, '\x5a')) << false;
    QTest::newRow("a folder of that name") << "folder.jpg" << QByteArray("<none>") << false;
    QTest::newRow("empty name") << "" << QByteArray("<none>") << false;
}

void PlatformUiTest::pictureShowsAFileOnlyWhenItHoldsAPicture()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, loaded);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The folder exists for every row, and the folder row names it as the file.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.jpg")));
    // The empty name row passes an empty file name, not the folder's path.
    const QString file = name.isEmpty() ? QString() : dir.filePath(name);
    if (bytes != "<none>")
        QVERIFY(testsupport::writeFile(file, bytes));
    Picture picture;
    QPixmap before(10, 10);
    before.fill(Qt::red);
    // A red 10 by 10 picture is already shown, so a failed load must leave it in place and a good
    // one replace it with the 8 by 6 blue one.
    picture.setPixmap(before);

    QCOMPARE(picture.loadFile(file), loaded);

    QVERIFY(shows(picture.pixmap(), loaded ? QColor(Qt::blue) : QColor(Qt::red)));
    QCOMPARE(picture.pixmap().size(), loaded ? QSize(8, 6) : QSize(10, 10));
}

void PlatformUiTest::pictureIsStretchedOverTheWholeBox()
{
    // Red above, blue below, and nothing of the box's own background at its edges: neither centred nor kept
    // in its proportions.
    QImage halves(20, 10, QImage::Format_RGB32);
    // Rows 0 to 4 are red and rows 5 to 9 blue.
    halves.fill(Qt::red);
    for (int y = 5; y < 10; ++y) {
        for (int x = 0; x < 20; ++x)
            halves.setPixel(x, y, qRgb(0, 0, 255));
    }
    QWidget panel;
    Picture picture(&panel);
    picture.setPixmap(QPixmap::fromImage(halves));
    // 231 by 159 is not the picture's 2 to 1, so a picture kept in proportion would leave bands of
    // background at the top and bottom.
    picture.setGeometry(0, 0, 231, 159);
    panel.show();
    const QImage drawn = picture.grab().toImage();
    QCOMPARE(drawn.size(), QSize(231, 159));
    // Both top corners and a point above the middle height of about 79 are red; both bottom
    // corners and a point below it are blue.
    for (const QPoint &corner : {QPoint(0, 0), QPoint(230, 0), QPoint(115, 70)})
        QCOMPARE(drawn.pixelColor(corner), QColor(Qt::red));
    for (const QPoint &corner : {QPoint(0, 158), QPoint(230, 158), QPoint(115, 90)})
        QCOMPARE(drawn.pixelColor(corner), QColor(Qt::blue));
}

void PlatformUiTest::pictureReportsALeftClickInside_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<int>("clicks");
    // A left press inside counts as a click only when released inside; 230 by 158 is the last
    // pixel, while x 231 lies just outside the 231-pixel width.
    QTest::newRow("left inside") << Qt::LeftButton << QPoint(100, 50) << 1;
    QTest::newRow("left at the last pixel") << Qt::LeftButton << QPoint(230, 158) << 1;
    QTest::newRow("left, released outside") << Qt::LeftButton << QPoint(231, 50) << 0;
    QTest::newRow("right") << Qt::RightButton << QPoint(100, 50) << 0;
    QTest::newRow("middle") << Qt::MiddleButton << QPoint(100, 50) << 0;
}

void PlatformUiTest::pictureReportsALeftClickInside()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, release);
    QFETCH(int, clicks);
    Picture picture;
    picture.resize(231, 159);
    picture.show();
    QSignalSpy clicked(&picture, &Picture::clicked);
    QTest::mousePress(&picture, button, {}, QPoint(100, 50));
    // The click is reported on the release.
    QCOMPARE(clicked.size(), 0);   // a press alone is no click
    QTest::mouseRelease(&picture, button, {}, release);
    QCOMPARE(clicked.size(), clicks);
}

void PlatformUiTest::textBoxReportsKeyAndStillTakesIt()
{
    TextBox box;
    box.show();
    QList<int> keys;
    connect(&box, &TextBox::keyDown, &box, [&](int key, Qt::KeyboardModifiers) { keys.append(key); });
    QList<Qt::KeyboardModifiers> shifts;
    connect(&box, &TextBox::keyDown, &box, [&](int, Qt::KeyboardModifiers shift) { shifts.append(shift); });
    // Both connections receive every key press.
    QTest::keyClick(&box, Qt::Key_B);
    QTest::keyClick(&box, Qt::Key_Return, Qt::ControlModifier);
    // Ctrl+Return sends the Control key's own press first, so it is reported as a key too.
    QCOMPARE(keys, (QList<int>{Qt::Key_B, Qt::Key_Control, Qt::Key_Return}));
    QCOMPARE(shifts.last(), Qt::KeyboardModifiers(Qt::ControlModifier));
    // The keys still reach the box, yet only "b" turns into text; Ctrl+Return adds none.
    QCOMPARE(box.text(), QStringLiteral("b"));
}

void PlatformUiTest::fileDialogKeepsNameOnCancel()
{
    ScopedDialogRecorder recorder;
    // The first answer is empty, a cancel; the second is a chosen name.
    recorder.fileAnswers = {QString(), QStringLiteral("/tmp/clip")};
    FileDialog save(FileDialog::Kind::Save);
    save.setFilter(QStringLiteral("*.flv"));
    save.setFileName(QStringLiteral("/tmp/before.flv"));
    // A cancel returns false and keeps the name set before.
    QVERIFY(!save.execute());
    QCOMPARE(save.fileName(), QStringLiteral("/tmp/before.flv"));
    QVERIFY(save.execute());
    QCOMPARE(save.fileName(), QStringLiteral("/tmp/clip"));
    QCOMPARE(recorder.fileRequests.size(), 2);
    QVERIFY(recorder.fileRequests[0].save);
    // The save kind and the filter reach the dialog request.
    QCOMPARE(recorder.fileRequests[0].filter, QStringLiteral("*.flv"));
    // The dialog starts from the name set before, and after a cancel from the same name again.
    QCOMPARE(recorder.fileRequests[0].fileName, QStringLiteral("/tmp/before.flv"));
    QCOMPARE(recorder.fileRequests[1].fileName, QStringLiteral("/tmp/before.flv"));
}

void PlatformUiTest::glyphButtonLeavesGlyphOutWhereCaptionWouldNotFit_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("glyph");
    // At 200 pixels both fit; at 70 only the caption fits, so the glyph goes; a longer caption at
    // 110 leaves it out too; with no caption even 25 pixels keep the glyph.
    QTest::newRow("room for both") << "Download" << 200 << true;
    QTest::newRow("caption alone fits") << "Download" << 70 << false;
    QTest::newRow("longer caption at the same width") << "Comments(1234567890)" << 110 << false;
    QTest::newRow("no caption") << "" << 25 << true;
}

void PlatformUiTest::glyphButtonLeavesGlyphOutWhereCaptionWouldNotFit()
{
    QFETCH(QString, caption);
    QFETCH(int, width);
    QFETCH(bool, glyph);
    QPixmap red(16, 16);
    red.fill(Qt::red);
    // The icon is pure red, so an exact red pixel in the drawn button can only come from the
    // glyph.
    GlyphButton button(QIcon(red), QStringLiteral("Download"));
    button.setText(caption);
    button.resize(width, 25);
    QCOMPARE(button.glyphShown(), glyph);
    // What is drawn, not only what is reported.
    const QImage drawn = button.grab().toImage().convertToFormat(QImage::Format_RGB32);
    bool redSeen = false;
    for (int y = 0; y < drawn.height() && !redSeen; ++y) {
        for (int x = 0; x < drawn.width() && !redSeen; ++x)
            redSeen = drawn.pixel(x, y) == qRgb(255, 0, 0);
    }
    QCOMPARE(redSeen, glyph);
}

// The moc include is needed because a Q_OBJECT class is declared in this source file.
QTEST_MAIN(PlatformUiTest)
#include "tst_platform_ui.moc"
