/*
 * Builds the main window for a test and checks what it leaves behind. The constructor makes the
 * program folder with its Temp subfolder, builds the window, then drops whatever start-up
 * recorded. The two checks test what a finished first-document request and the search button
 * leave.
 */
#include "mainwindowfixture.h"

#include "platform/ui/barbutton.h"
#include "platform/ui/loop/screencursor.h"
#include "tests/support/closedport.h"

#include <QDir>
#include <QFile>
#include <QTest>

MainWindowFixture::MainWindowFixture(const QString &serviceHost, Downloads downloads, const QString &feedHost)
{
    // Installed before the window is built, so downloads made during start-up already go to the
    // recorder.
    if (downloads == Downloads::Recorded)
        m_installed.emplace(downloader);
    QDir(m_dir.path()).mkdir(QStringLiteral("Temp"));
    const QString closedSite = QStringLiteral("127.0.0.1:%1").arg(testsupport::closedPort());
    const ClientSettings settings{serviceHost, feedHost, closedSite, QStringLiteral("ABCDEFGHIJ1")};
    m_window = std::make_unique<TfMain>(settings, appPath());
    // The start-up message boxes and downloads are dropped here, so each test sees only what its
    // own actions record.
    boxes.boxes.clear();
    downloader.clearRecord();
}

void MainWindowFixture::verifyFirstDocumentFreed()
{
    QVERIFY(!QFile::exists(appPath() + QStringLiteral("youtube.xml")));
    QVERIFY(!QFile::exists(appPath() + QStringLiteral("youtuberss.xml")));
    QVERIFY(!window().xmldoc.active());
    QCOMPARE(platform::ui::loop::screenCursor(), platform::ui::loop::ScreenCursor::Default);
}

void MainWindowFixture::verifySearchShown()
{
    QVERIFY(window().btnsearch->itemVisible());
    QVERIFY(!window().btndur->itemVisible());
}
