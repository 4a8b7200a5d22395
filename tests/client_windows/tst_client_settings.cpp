#include "tests/client_service/feedfixtures.h"
#include "tests/client_service/mainwindowfixture.h"
#include "tests/client_service/startupwindows.h"

#include "platform/ui/barbutton.h"
#include "platform/ui/dialogrecorder.h"
#include "tests/support/testfiles.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

using namespace feedfixtures;
using testsupport::folderEntries;
using testsupport::makeFifo;
using testsupport::makeLink;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

enum class Close { Ok, CloseBox };


} // namespace

// The settings window: the thumbnail switch as the list requests see it, and the clearing of the thumbnail
// folder.
class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void thumbnailSwitch_data();
    void thumbnailSwitch();
    void listsFollowTheSwitch();
    void clearsEveryEntryButFolders();
    void clearsAMissingFolder();

private:
    // Shows the settings window through the main window's button; act runs while it is open, and its result
    // is the window's.
    static void showSettings(TfMain &w, const std::function<int(windows::TfSettings &)> &act)
    {
        platform::ui::ScopedDialogRecorder dialogs;
        dialogs.onShowModal = [&](QDialog &window) { return act(static_cast<windows::TfSettings &>(window)); };
        static_cast<QAbstractButton *>(w.dxBarButton1)->click();
        QCOMPARE(dialogs.modalWindows, QStringList{QStringLiteral("fSettings")});
    }
    static int finish(windows::TfSettings &settings, Close close)
    {
        if (close == Close::Ok)
            settings.cxButton1->click();
        else
            settings.reject();   // as the close box does
        return settings.result();
    }
};

void TestSettings::thumbnailSwitch_data()
{
    QTest::addColumn<bool>("tick");
    QTest::addColumn<Close>("close");
    QTest::addColumn<bool>("searchThumbs");
    QTest::addColumn<int>("result");

    QTest::newRow("unticked, Ok") << false << Close::Ok << false << 1;
    QTest::newRow("unticked, close box") << false << Close::CloseBox << true << 0;
    QTest::newRow("ticked, Ok") << true << Close::Ok << true << 1;
}

// Ok copies the box into SearchThumbs; closing the window otherwise leaves SearchThumbs alone. The box keeps
// what the user gave it either way: nothing sets it when the window shows again.
void TestSettings::thumbnailSwitch()
{
    QFETCH(bool, tick);
    QFETCH(Close, close);
    QFETCH(bool, searchThumbs);
    QFETCH(int, result);

    MainWindowFixture f;
    TfMain &w = f.window();
    StartupWindows windows(w);
    QVERIFY(w.SearchThumbs);
    QVERIFY(windows.settings.chthumb->isChecked());

    int closedWith = -1;
    showSettings(w, [&](windows::TfSettings &settings) {
        settings.chthumb->setChecked(tick);
        closedWith = finish(settings, close);
        return closedWith;
    });
    QCOMPARE(closedWith, result);
    QCOMPARE(w.SearchThumbs, searchThumbs);

    bool shownTicked = !tick;
    showSettings(w, [&](windows::TfSettings &settings) {
        shownTicked = settings.chthumb->isChecked();
        return finish(settings, Close::CloseBox);
    });
    QCOMPARE(shownTicked, tick);
    QCOMPARE(w.SearchThumbs, searchThumbs);
    QVERIFY(f.boxes.boxes.isEmpty());
}

// With the switch off a feed fetches no picture and writes no thumbnail file; switched on again it does.
void TestSettings::listsFollowTheSwitch()
{
    MainWindowFixture f;
    TfMain &w = f.window();
    StartupWindows windows(w);
    f.downloader.setBody(feedUrl("recently_added"), plainFeed("AB"));
    f.downloader.setBody(thumbnailOf(u'A'), "picture A");
    f.downloader.setBody(thumbnailOf(u'B'), "picture B");

    showSettings(w, [&](windows::TfSettings &settings) {
        settings.chthumb->setChecked(false);
        return finish(settings, Close::Ok);
    });
    w.dxBarButton4->trigger();

    QCOMPARE(f.downloader.urls(), QStringList{feedUrl("recently_added")});
    QCOMPARE(folderEntries(f.appPath() + "Temp"), QStringList());

    f.downloader.clearRecord();
    showSettings(w, [&](windows::TfSettings &settings) {
        settings.chthumb->setChecked(true);
        return finish(settings, Close::Ok);
    });
    w.dxBarButton4->trigger();

    QCOMPARE(f.downloader.urls(), (QStringList{feedUrl("recently_added"), thumbnailOf(u'A'), thumbnailOf(u'B')}));
    QCOMPARE(readFile(f.thumbnail(1)), QByteArray("picture B"));
    QVERIFY2(f.boxes.boxes.isEmpty(), qPrintable(f.boxes.errors().join('|')));
}

// Files, hidden ones, a FIFO and links go (a link itself, never what it points at); a sub-folder and all it
// holds stay. The window stays open and says so.
void TestSettings::clearsEveryEntryButFolders()
{
    MainWindowFixture f;
    TfMain &w = f.window();
    StartupWindows windows(w);
    const QString temp = f.appPath() + "Temp/";
    const QString outsideFile = f.appPath() + "outside.jpg";
    const QString outsideFolder = f.appPath() + "pictures";
    QVERIFY(writeFile(outsideFile, "kept"));
    QVERIFY(QDir().mkpath(outsideFolder));
    QVERIFY(writeFile(outsideFolder + "/p.jpg", "kept too"));
    QVERIFY(writeFile(temp + "0.jpg", "0"));
    QVERIFY(writeFile(temp + "1.jpg", "1"));
    QVERIFY(writeFile(temp + ".hidden", "h"));
    QVERIFY(writeFile(temp + "no extension", "n"));
    QVERIFY(makeFifo(temp + "fifo"));
    QVERIFY(QDir().mkpath(temp + "sub"));
    QVERIFY(writeFile(temp + "sub/x.jpg", "x"));
    QVERIFY(writeFile(temp + "sub/.y", "y"));
    QVERIFY(makeLink(outsideFile, temp + "link to a file"));
    QVERIFY(makeLink(outsideFolder, temp + "link to a folder"));
    QVERIFY(makeLink(f.appPath() + "nothing", temp + "dangling link"));
    QCOMPARE(folderEntries(temp), (QStringList{".hidden", "0.jpg", "1.jpg", "dangling link", "fifo", "link to a file",
                                           "link to a folder", "no extension", "sub"}));

    bool stayedOpen = false;
    showSettings(w, [&](windows::TfSettings &settings) {
        settings.show();   // the recorder runs no modal loop; the window is open as the user sees it
        settings.cxButton2->click();
        stayedOpen = settings.isVisible();
        settings.hide();
        return 0;
    });

    QVERIFY(stayedOpen);
    QCOMPARE(f.boxes.messages(), QStringList{"Folder is cleared"});
    QVERIFY(f.boxes.errors().isEmpty());
    QCOMPARE(folderEntries(temp), QStringList{"sub"});
    QCOMPARE(folderEntries(temp + "sub"), (QStringList{".y", "x.jpg"}));
    QCOMPARE(readFile(outsideFile), QByteArray("kept"));
    QCOMPARE(readFile(outsideFolder + "/p.jpg"), QByteArray("kept too"));
    QVERIFY(w.SearchThumbs);
}

void TestSettings::clearsAMissingFolder()
{
    MainWindowFixture f;
    TfMain &w = f.window();
    StartupWindows windows(w);
    QVERIFY(QDir(f.appPath() + "Temp").removeRecursively());

    showSettings(w, [&](windows::TfSettings &settings) {
        settings.cxButton2->click();
        return 0;
    });

    QCOMPARE(f.boxes.messages(), QStringList{"Folder is cleared"});
    QCOMPARE(folderEntries(f.appPath() + "Temp"), QStringList{"<missing>"});
}

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    TestSettings test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_client_settings.moc"
