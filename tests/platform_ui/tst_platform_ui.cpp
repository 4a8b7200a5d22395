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
#include "platform/ui/progressitem.h"
#include "platform/ui/loop/screencursor.h"
#include "platform/ui/textbox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <stdexcept>

using namespace platform::ui;

namespace {

// A window that refuses to close as long as it is told to.
class StubbornWindow : public QWidget
{
public:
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
    void comboListChangesKeepTextAndRaiseNoChange();
    void comboReportsTypedAndPickedText();
    void textBoxReportsKeyAndStillTakesIt();
    void fileDialogKeepsNameOnCancel();
    void glyphButtonLeavesGlyphOutWhereCaptionWouldNotFit_data();
    void glyphButtonLeavesGlyphOutWhereCaptionWouldNotFit();
};

void PlatformUiTest::errorTextAppendsFullStopAfterCharactersSortingAfterIt_data()
{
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
    ScopedMessageRecorder recorder;
    bool ranToTheEnd = false;
    guard([&] {
        if (kind == 0)
            throw platform::Failure(QStringLiteral("No active document"));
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
    connect(button, &BarButton::clicked, &bar, guarded([](bool) { throw platform::Failure(QStringLiteral("first")); }));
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
            platform::ui::processMessages();
        }, Qt::QueuedConnection);
        QCOMPARE(queued, 0);
        platform::ui::processMessages();
        QCOMPARE(queued, 1);
        QCOMPARE(nested, 1);
    }
    QCOMPARE(hookCalls, (QList<int>{1, 2}));
    platform::ui::processMessages();   // the hook is gone with its scope
    QCOMPARE(hookCalls.size(), 2);
}

void PlatformUiTest::processMessagesUntilWaitsForWorkAndItsTime()
{
    int rounds = 0;
    const ScopedProcessMessagesHook hook([&](int) { ++rounds; });
    QVERIFY(platform::ui::processMessagesUntil([] { return true; }, 1000));
    QCOMPARE(rounds, 0); // already done: nothing processed

    bool fired = false;
    QTimer::singleShot(30, [&] { fired = true; });
    QElapsedTimer clock;
    clock.start();
    QVERIFY(platform::ui::processMessagesUntil([&] { return fired; }, 5000));
    QVERIFY(clock.elapsed() < 4000);
    // Asleep until the timer's message came, not round after round.
    QVERIFY2(rounds < 10, qPrintable(QString::number(rounds)));

    clock.restart();
    QVERIFY(!platform::ui::processMessagesUntil([] { return false; }, 100));
    QVERIFY(clock.elapsed() >= 95);
    QVERIFY(clock.elapsed() < 3000);
}

void PlatformUiTest::loopEndsWhenMainWindowClosesWithOtherWindowsOpen()
{
    QWidget mainWindow;
    QWidget other;
    other.show();
    bool timedOut = false;
    QTimer::singleShot(0, &mainWindow, [&] { mainWindow.close(); });
    QTimer::singleShot(5000, &mainWindow, [&] { timedOut = true; QCoreApplication::exit(1); });
    QCOMPARE(Application::run(mainWindow), 0);
    QVERIFY(!timedOut);
    QVERIFY(other.isVisible());
    QApplication::setQuitOnLastWindowClosed(true);
}

void PlatformUiTest::refusedCloseKeepsLoopRunning()
{
    StubbornWindow mainWindow;
    mainWindow.refuse = true;
    bool stillRunning = false;
    QTimer::singleShot(0, &mainWindow, [&] { mainWindow.close(); });
    QTimer::singleShot(50, &mainWindow, [&] {
        stillRunning = mainWindow.isVisible();
        mainWindow.refuse = false;
        mainWindow.close();
    });
    QTimer::singleShot(5000, &mainWindow, [&] { QCoreApplication::quit(); });
    Application::run(mainWindow);
    QVERIFY(stillRunning);
    QVERIFY(!mainWindow.isVisible());
    QApplication::setQuitOnLastWindowClosed(true);
}

void PlatformUiTest::defaultCursorClearsEveryOverride()
{
    setScreenCursor(ScreenCursor::HourGlass);
    setScreenCursor(ScreenCursor::HourGlass);
    QCOMPARE(screenCursor(), ScreenCursor::HourGlass);
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QGuiApplication::setOverrideCursor(Qt::CrossCursor);   // one pushed by someone else
    setScreenCursor(ScreenCursor::Default);
    QCOMPARE(screenCursor(), ScreenCursor::Default);
    QVERIFY(!QGuiApplication::overrideCursor());
}

void PlatformUiTest::clickNeverFlipsLoweredState()
{
    Bar bar(QStringLiteral("B"));
    BarButton *button = bar.addButton(QStringLiteral("b"), QStringLiteral("Go"), QStringLiteral("Go"));
    bar.show();
    QSignalSpy clicks(button, &BarButton::clicked);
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
    second->setItemVisible(false);
    bar.show();
    QVERIFY(first->isVisible());
    QVERIFY(!second->isVisible());
    QVERIFY(!second->itemVisible());
    first->setItemVisible(false);
    second->setItemVisible(true);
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
    Bar *closable = bars.addBar(QStringLiteral("Closable"), Qt::TopToolBarArea, true);
    closable->setUserClosable(true);
    window.show();
    QCOMPARE(bars.count(), 2);
    QCOMPARE(bars.bar(1), closable);
    QVERIFY(!fixed->findChild<QToolButton *>(QStringLiteral("barCloseButton")));
    QVERIFY(!fixed->toggleViewAction()->isEnabled());
    QVERIFY(!window.createPopupMenu() || window.contextMenuPolicy() == Qt::NoContextMenu);
    auto *close = closable->findChild<QToolButton *>(QStringLiteral("barCloseButton"));
    QVERIFY(close);
    QVERIFY(closable->isVisible());
    close->click();
    QVERIFY(!closable->isVisible());
    QVERIFY(fixed->isVisible());
}

void PlatformUiTest::progressPositionStaysWithinZeroAndMax_data()
{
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
    QCOMPARE(item.max(), max);
    QCOMPARE(item.position(), kept);
    const auto *bar = item.findChild<QProgressBar *>();
    QCOMPARE(bar->value(), kept);
    QVERIFY2(bar->maximum() > bar->minimum(), "an empty range shows a busy bar, not a position");
}

void PlatformUiTest::comboListChangesKeepTextAndRaiseNoChange()
{
    ComboBox combo;
    QSignalSpy changes(&combo, &ComboBox::changed);
    combo.appendItem(QStringLiteral("first line"));   // a first item must not become the text
    QCOMPARE(combo.text(), QString());
    combo.setText(QStringLiteral("typed"));
    QCOMPARE(changes.size(), 1);
    combo.appendItems({QStringLiteral("alice Upload:1"), QStringLiteral("bob Upload:2")});
    combo.clearItems();
    combo.appendItem(QStringLiteral("carol Upload:3"));
    QCOMPARE(combo.text(), QStringLiteral("typed"));
    QCOMPARE(combo.items(), QStringList{QStringLiteral("carol Upload:3")});
    QCOMPARE(combo.currentIndex(), -1);
    QCOMPARE(changes.size(), 1);
}

void PlatformUiTest::comboReportsTypedAndPickedText()
{
    ComboBox combo;
    combo.appendItems({QStringLiteral("alice Upload:1"), QStringLiteral("bob Upload:2")});
    combo.show();
    QSignalSpy changes(&combo, &ComboBox::changed);
    QTest::keyClicks(combo.lineEdit(), QStringLiteral("ab"));
    QCOMPARE(changes.size(), 2);
    QCOMPARE(combo.text(), QStringLiteral("ab"));
    QTest::keyClick(combo.lineEdit(), Qt::Key_Return);   // Enter adds no line
    QCOMPARE(combo.count(), 2);
    combo.showPopup();
    QAbstractItemView *popup = combo.view();
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, popup->visualRect(popup->model()->index(1, 0)).center());
    QCOMPARE(combo.text(), QStringLiteral("bob Upload:2"));
    QCOMPARE(changes.size(), 3);
}

void PlatformUiTest::textBoxReportsKeyAndStillTakesIt()
{
    TextBox box;
    box.show();
    QList<int> keys;
    connect(&box, &TextBox::keyDown, &box, [&](int key, Qt::KeyboardModifiers) { keys.append(key); });
    QList<Qt::KeyboardModifiers> shifts;
    connect(&box, &TextBox::keyDown, &box, [&](int, Qt::KeyboardModifiers shift) { shifts.append(shift); });
    QTest::keyClick(&box, Qt::Key_B);
    QTest::keyClick(&box, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(keys, (QList<int>{Qt::Key_B, Qt::Key_Control, Qt::Key_Return}));
    QCOMPARE(shifts.last(), Qt::KeyboardModifiers(Qt::ControlModifier));
    QCOMPARE(box.text(), QStringLiteral("b"));
}

void PlatformUiTest::fileDialogKeepsNameOnCancel()
{
    ScopedDialogRecorder recorder;
    recorder.fileAnswers = {QString(), QStringLiteral("/tmp/clip")};
    FileDialog save(FileDialog::Kind::Save);
    save.setFilter(QStringLiteral("*.flv"));
    save.setFileName(QStringLiteral("/tmp/before.flv"));
    QVERIFY(!save.execute());
    QCOMPARE(save.fileName(), QStringLiteral("/tmp/before.flv"));
    QVERIFY(save.execute());
    QCOMPARE(save.fileName(), QStringLiteral("/tmp/clip"));
    QCOMPARE(recorder.fileRequests.size(), 2);
    QVERIFY(recorder.fileRequests[0].save);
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

QTEST_MAIN(PlatformUiTest)
#include "tst_platform_ui.moc"
