#include "mainwindowfixture.h"
#include "startupwindows.h"

#include "platform/ui/dialogrecorder.h"
#include "platform/ui/grid/memtable.h"
#include "platform/ui/textbox.h"
#include "standin/catalogue.h"
#include "standin/standinserver.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeZone>

#include <memory>

// The comments and the profile end to end: the real downloader against the stand-in service on 127.0.0.1.
class TestWindowsStandin : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        server = std::make_unique<standin::StandinServer>();
        // The expected values in comments and profile are read back from this generated catalogue
        // rather than written out, so the tests follow whatever the catalogue holds.
        server->setCatalogue(120, 7);
        QVERIFY(server->start());
        f = std::make_unique<MainWindowFixture>(server->serviceHost(), MainWindowFixture::Downloads::Network);
        windows = std::make_unique<StartupWindows>(f->window());
        dialogs = std::make_unique<platform::ui::ScopedDialogRecorder>();
        // The hook returns 0 without running the dialog, so a shown profile box does not block the
        // test; profileShown is the only trace it leaves.
        dialogs->onShowModal = [this](QDialog &) {
            profileShown = true;
            return 0;
        };
        profileShown = false;
        // Requests made while building the window are dropped here, so served()[0] in each test is
        // the request that the click made.
        server->clearRequests();
    }
    void cleanup()
    {
        // Released in reverse order of creation: the dialog recorder and the start-up windows,
        // which were built on the fixture's window, go before the fixture, and the server goes
        // last.
        dialogs.reset();
        windows.reset();
        f.reset();
        server.reset();
    }

    void comments();
    void commentsOfAnUnknownVideo();
    void profile();
    void profileOfAnUnknownUser();
    void faults_data();
    void faults();

private:
    // Parses a fault rule from its text and installs it on the server; a text that does not parse
    // fails the test with the parser's own message.
    void addFault(const QString &text)
    {
        QString parseError;
        const auto rule = standin::FaultRule::parse(text, &parseError);
        QVERIFY2(rule, qPrintable(parseError));
        server->addFault(*rule);
    }
    QList<standin::RecordedRequest> served() const { return server->requests(); }
    // Checks that after a request ends, whether it succeeded or failed, neither answer file is
    // left in the application folder and XMLDoc2 is no longer active.
    void verifyEnded() const
    {
        QVERIFY(!QFile::exists(f->appPath() + "comments.xml"));
        QVERIFY(!QFile::exists(f->appPath() + "user.xml"));
        QVERIFY(!f->window().XMLDoc2.active());
    }

    std::unique_ptr<standin::StandinServer> server;
    std::unique_ptr<MainWindowFixture> f;
    std::unique_ptr<StartupWindows> windows;
    std::unique_ptr<platform::ui::ScopedDialogRecorder> dialogs;
    bool profileShown = false;
};

void TestWindowsStandin::comments()
{
    const auto catalogue = server->catalogue();
    int index = 0;
    // Takes the first video with at least four comments, so that the ordering and per-row checks
    // have several rows to compare; the loop assumes the catalogue holds such a video.
    while (catalogue->video(index).commentCount < 4)
        ++index;
    const standin::Video &video = catalogue->video(index);
    TfMain &w = f->window();
    // Setting CurrentVid makes the click ask for this video instead of the start-up one, as
    // commentsOfAnUnknownVideo does.
    w.CurrentVid = video.id;

    w.btncomment->click();

    QVERIFY2(f->boxes.boxes.isEmpty(), qPrintable(f->boxes.errors().join('|')));
    // Exactly one request: the details call carries the comments too, so no second call is
    // expected.
    QCOMPARE(served().size(), 1);
    QCOMPARE(served()[0].query("method"), QStringLiteral("youtube.videos.get_details"));
    QCOMPARE(served()[0].query("video_id"), video.id);
    const windows::TfComment &window = windows->comments;
    QVERIFY(window.isVisible());
    QCOMPARE(window.cxdate->text(), video.recordingDate);
    QCOMPARE(window.cxcountry->text(), video.recordingCountry);
    QCOMPARE(window.cxlocation->text(), video.recordingLocation);
    // Every comment (the withheld one skipped), the oldest first.
    QList<standin::Comment> expected = catalogue->comments(index);
    // A stable sort keeps the catalogue's order among comments with the same time, which is the
    // order the window must list them in.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const standin::Comment &a, const standin::Comment &b) { return a.time < b.time; });
    QCOMPARE(window.tcomment->recordCount(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        // The window keeps at most the first 50 characters of an author's name.
        QCOMPARE(window.tcomment->value(i, "Author").toString(), expected[i].author.left(50));
        QCOMPARE(window.tcomment->value(i, "Text").toString(), expected[i].text);
        const QDateTime added = window.tcomment->value(i, "AddDate").toDateTime();
        // The grid's date is read as plain fields and taken as UTC before comparing seconds, so
        // the check does not depend on the machine's time zone: a comment at 1150000000 must show
        // that second's UTC date and time.
        QCOMPARE(QDateTime(added.date(), added.time(), QTimeZone::utc()).toSecsSinceEpoch(), qint64(expected[i].time));
    }
    verifyEnded();
}

// Before any item is clicked the request asks for the start-up video, which the service does not know: its
// error answer shows an empty window.
void TestWindowsStandin::commentsOfAnUnknownVideo()
{
    TfMain &w = f->window();

    w.btncomment->click();

    QVERIFY(f->boxes.boxes.isEmpty());
    // With no item chosen the request names the start-up video id that the window holds from the
    // start.
    QCOMPARE(served()[0].query("video_id"), QStringLiteral("kL1p0raV1d0"));
    QVERIFY(windows->comments.isVisible());
    QCOMPARE(windows->comments.tcomment->recordCount(), 0);
    // The error answer leaves the recording fields empty as well as the grid.
    QCOMPARE(windows->comments.cxlocation->text(), QString());
    verifyEnded();
}

void TestWindowsStandin::profile()
{
    const auto catalogue = server->catalogue();
    // varnelo is the name that the user box holds at start-up (see windowInventory), so the
    // command asks for this catalogue user.
    const int user = catalogue->userIndex(QStringLiteral("varnelo"));
    QVERIFY(user >= 0);
    const standin::UserProfile &expected = catalogue->users().at(user);
    TfMain &w = f->window();

    w.dxBarButton22->trigger();

    QVERIFY2(f->boxes.boxes.isEmpty(), qPrintable(f->boxes.errors().join('|')));
    QVERIFY(profileShown);
    QCOMPARE(served()[0].query("method"), QStringLiteral("youtube.users.get_profile"));
    QCOMPARE(served()[0].query("user"), QStringLiteral("varnelo"));
    const windows::TfUser &box = windows->user;
    // The box joins first and last name with a single space.
    QCOMPARE(box.cxname->text(), expected.firstName + u' ' + expected.lastName);
    QCOMPARE(box.cxage->text(), expected.age);
    QCOMPARE(box.cxabout->text(), expected.aboutMe);
    QCOMPARE(box.cxcity->text(), expected.city);
    // The upload and friend counts are derived from the catalogue's videos and friends of this
    // user, not from a stored count.
    QCOMPARE(box.cxupload->text(), QString::number(catalogue->byUser(user).size()));
    QCOMPARE(box.cxvids->text(), QString::number(expected.videoWatchCount));
    QCOMPARE(box.cxfriend->text(), QString::number(catalogue->friends(user).size()));
    verifyEnded();
}

// A name with blanks around it goes as it is, and the service knows no such user: no window, no message.
void TestWindowsStandin::profileOfAnUnknownUser()
{
    TfMain &w = f->window();
    // Blanks on both sides: the request must carry them unchanged, which makes the name unknown to
    // the service.
    w.cxuser->setText(QStringLiteral(" varnelo "));
    // A marker that any profile taken from the error answer would overwrite.
    windows->user.cxname->setText(QStringLiteral("before"));

    w.dxBarButton22->trigger();

    QVERIFY(f->boxes.boxes.isEmpty());
    QVERIFY(!profileShown);
    QCOMPARE(served()[0].query("user"), QStringLiteral(" varnelo "));
    QCOMPARE(windows->user.cxname->text(), QStringLiteral("before"));
    verifyEnded();
}

void TestWindowsStandin::faults_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("error");   // empty: none, "*": any one
    QTest::addColumn<bool>("shown");

    // Transport faults all end in the same connection message; malformed and empty bodies may
    // raise whichever parse message, so only their count is required; the slow answer is no error
    // and must show.
    const QString internet = "Internet Connection Problem!";
    for (const char *request : {"comments", "profile"}) {
        const QString r = QString::fromLatin1(request);
        QTest::addRow("%s, status 500", request) << r << "status:500@/api2_rest" << internet << false;
        QTest::addRow("%s, cut", request) << r << "cut@/api2_rest" << internet << false;
        QTest::addRow("%s, closed", request) << r << "close@/api2_rest" << internet << false;
        QTest::addRow("%s, malformed", request) << r << "malformed@/api2_rest" << "*" << false;
        QTest::addRow("%s, empty", request) << r << "empty@/api2_rest" << "*" << false;
        QTest::addRow("%s, slow", request) << r << "slow:400@/api2_rest" << "" << true;
    }
}

// Every fault ends the request with its message and leaves no answer file; a slow answer arrives and shows.
void TestWindowsStandin::faults()
{
    QFETCH(QString, request);
    QFETCH(QString, fault);
    QFETCH(QString, error);
    QFETCH(bool, shown);

    addFault(fault);
    TfMain &w = f->window();
    QElapsedTimer timer;
    // Timed so that a fault that leaves the client waiting fails the bound below instead of
    // stalling the run.
    timer.start();

    if (request == u"comments")
        w.btncomment->click();
    else
        w.dxBarButton22->trigger();

    QVERIFY(timer.elapsed() < 20000);
    // An empty expected error means no box at all; "*" means exactly one box of any text;
    // otherwise the box list must be that single message.
    if (error.isEmpty())
        QVERIFY2(f->boxes.boxes.isEmpty(), qPrintable(f->boxes.errors().join('|')));
    else if (error == u"*")
        QCOMPARE(f->boxes.errors().size(), 1);
    else
        QCOMPARE(f->boxes.errors(), QStringList{error});
    // Comments are judged by the window's visibility, the profile by whether its modal dialog was
    // shown.
    QCOMPARE(request == u"comments" ? windows->comments.isVisible() : profileShown, shown);
    verifyEnded();
}

int main(int argc, char *argv[])
{
    // Widget tests need a QApplication before the test object's windows are built; qExec then runs
    // every slot with init and cleanup around each.
    QApplication application(argc, argv);
    TestWindowsStandin test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_client_service_windows_standin.moc"
