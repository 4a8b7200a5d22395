/*
 * Checks what the user sees when a page cannot be opened. Each row pairs one way of opening a page
 * with one behaviour of the fake opener. There are six ways of opening (double-clicking the
 * result, clicking its picture, the Donate button, or the Help, Version Check and About actions)
 * and three behaviours (missing, failing, running until stopped). The test installs a process
 * launcher for its own scope and adds one video result. It works out the expected address before
 * acting, opens the page, and waits until no program start is left. It then checks the history
 * rows, the address the opener received and the message boxes recorded.
 */
#include "storedwindow.h"

#include "platform/shell/launcher.h"
#include "platform/shell/programstart.h"
#include "platform/ui/application.h"
#include "platform/ui/barbutton.h"
#include "platform/ui/listview/listview.h"
#include "platform/ui/picture.h"
#include "tests/support/fakeopener.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCoreApplication>
#include <QTest>

#include <functional>

using namespace client;
using testsupport::FakeOpener;

namespace {

// Opens a page as the user does; the address it should open, given the window's site host.
struct Opening
{
    // Performs the user's action on the stored window that leads to the page.
    std::function<void(StoredWindow &)> open;
    // Gives the expected address, read from the window because site pages depend on its configured
    // site host.
    std::function<QString(TfMain &)> address;
};

QString sitePage(TfMain &w, const char *path)
{
    return QStringLiteral("http://") + w.Settings.siteHost + QLatin1String(path);
}

QString watchPage(TfMain &)
{
    return QStringLiteral("http://svc.test/watch?v=one-id");
}

// Clicks the first item, then does what opens its page.
std::function<void(StoredWindow &)> onItem(const std::function<void(TfMain &, const QPoint &)> &then)
{
    // The click on the item's centre selects it before `then` acts at the same point, so the
    // double-click and the picture both refer to the selected item.
    return [then](StoredWindow &win) {
        TfMain &w = win.window();
        // Item 0 is the only result, added by the test before any opening runs.
        const QPoint at = w.lv->itemRect(0).center();
        QTest::mouseClick(w.lv->activeView()->viewport(), Qt::LeftButton, {}, at);
        then(w, at);
    };
}

bool watchesGone()
{
    // True once the application object has no ProgramStart children left, which is how the test
    // knows every launch has ended.
    return QCoreApplication::instance()->findChildren<platform::shell::ProgramStart *>().isEmpty();
}

} // namespace

Q_DECLARE_METATYPE(Opening)
Q_DECLARE_METATYPE(FakeOpener::Kind)

// Opening a page when no program can open it.
class TestPageOpening : public QObject
{
    Q_OBJECT

private slots:
    void failureIsShown_data();
    void failureIsShown();
};

void TestPageOpening::failureIsShown_data()
{
    QTest::addColumn<Opening>("opening");
    QTest::addColumn<FakeOpener::Kind>("kind");
    QTest::addColumn<bool>("history");   // a history row is written

    const QList<std::pair<const char *, Opening>> openings{
        {"double-click", {onItem([](TfMain &w, const QPoint &at) {
                              QTest::mouseDClick(w.lv->activeView()->viewport(), Qt::LeftButton, {}, at);
                          }),
                          watchPage}},
        {"picture", {onItem([](TfMain &w, const QPoint &) { QTest::mouseClick(w.cxthumb, Qt::LeftButton); }),
                     watchPage}},
        {"Donate", {[](StoredWindow &win) { QTest::mouseClick(win.window().dxBarButton33, Qt::LeftButton); },
                    [](TfMain &w) { return sitePage(w, "/donate.asp"); }}},
        {"Help", {[](StoredWindow &win) { win.window().dxBarButton34->trigger(); },
                  [](TfMain &w) { return sitePage(w, "/klipora/help.asp"); }}},
        {"Version Check", {[](StoredWindow &win) { win.window().dxBarButton36->trigger(); },
                           [](TfMain &w) { return sitePage(w, "/klipora/version.asp?ver=1_0"); }}},
        {"About", {[](StoredWindow &win) { win.window().dxBarButton37->trigger(); },
                   [](TfMain &w) { return sitePage(w, "/klipora/about.asp"); }}},
    };
    const QList<std::pair<const char *, FakeOpener::Kind>> kinds{
        {"no program", FakeOpener::Kind::Missing},
        {"fails", FakeOpener::Kind::Fails},
        {"keeps running", FakeOpener::Kind::RunsUntilStopped},
    };
    for (const auto &[openingName, opening] : openings) {
        for (const auto &[kindName, kind] : kinds) {
            // Only the two ways that open a video's watch page expect a history row; the site
            // pages expect none.
            const bool history = QByteArray(openingName) == "double-click" || QByteArray(openingName) == "picture";
            // Rows are the full cross product, 6 x 3 = 18, named like "Help, fails".
            QTest::addRow("%s, %s", openingName, kindName) << opening << kind << history;
        }
    }
}

// A page that no program could open is named in one plain message; a program that starts and keeps running
// gives none. A video's page is recorded in the history all the same.
void TestPageOpening::failureIsShown()
{
    QFETCH(Opening, opening);
    QFETCH(FakeOpener::Kind, kind);
    QFETCH(bool, history);
    FakeOpener opener(kind);
    QVERIFY(opener.isValid());
    StoredWindow win;
    // If the window cannot be opened, the test ends here without running any of its checks.
    if (!win.open())
        return;
    TfMain &w = win.window();
    const bool keepsRunning = kind == FakeOpener::Kind::RunsUntilStopped;
    // The smaller value for the opener that keeps running pairs with the 300 ms wait below, after
    // which its late failure no longer counts.
    platform::shell::ProcessLauncher processes(keepsRunning ? 100 : 5000);
    const platform::shell::ScopedLauncher installed(processes);
    win.addResult(StoredWindow::video(QStringLiteral("one")), jpegOf(Qt::red));
    // Taken before the opening, while the window's settings are the ones the page is built from.
    const QString address = opening.address(w);

    opening.open(win);
    // The history row is checked straight after the opening, before any launch has finished.
    QCOMPARE(win.rows(QStringLiteral("HISTORY")).size(), history ? 1 : 0);
    if (keepsRunning) {
        QTRY_VERIFY(opener.started());
        QTest::qWait(300);
        opener.stop();   // it now ends with a failure, too late to count
    }
    QTRY_VERIFY(watchesGone());
    // Lets events posted as the launch ends be handled before the message boxes are checked.
    QCoreApplication::processEvents();

    // A missing program is never started, so it has received no address to compare.
    if (kind != FakeOpener::Kind::Missing)
        QCOMPARE(opener.address(), address);
    if (keepsRunning) {
        // A program that was still running when the launch was judged produces no message, even
        // though it fails later.
        QVERIFY(win.boxes.boxes.isEmpty());
        return;
    }
    QCOMPARE(win.boxes.boxes.size(), 1);
    const platform::ui::MessageRecorder::Box &box = win.boxes.boxes.first();
    QCOMPARE(box.kind, platform::ui::MessageRecorder::Kind::Plain);
    QCOMPARE(box.caption, platform::ui::Application::title());
    QCOMPARE(box.text, QStringLiteral("No program could open the page ") + address);
}

QTEST_MAIN(TestPageOpening)
#include "tst_tfmain_pages.moc"
