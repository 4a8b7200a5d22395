#include "listanswer.h"
#include "mainwindowfixture.h"
#include "startupwindows.h"
#include "windowanswers.h"

#include "client/service/serviceurls.h"
#include "platform/ui/barbutton.h"
#include "platform/ui/combobox.h"
#include "platform/ui/dialogrecorder.h"
#include "platform/ui/listview/listview.h"
#include "platform/ui/loop/messageloop.h"
#include "platform/ui/loop/screencursor.h"
#include "platform/ui/textbox.h"
#include "tests/support/testfiles.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace windowanswers;
using platform::ui::loop::ScopedProcessMessagesHook;

namespace {

const QString ProfileUrl =
    QStringLiteral("http://svc.test/api2_rest?method=youtube.users.get_profile&dev_id=ABCDEFGHIJ1&user=");

enum class Command { Author, Profile, UserProfile };
enum class Delivery { Body, Fails, NoFile };

// The nineteen boxes, top to bottom.
QStringList boxTexts(const windows::TfUser &user)
{
    QStringList texts;
    for (const QLineEdit *box : {user.cxname, user.cxage, user.cxgender, user.cxcountry, user.cxtown, user.cxweb,
                                 user.cxbook, user.cxmovie, user.cxhobi, user.cxoccu, user.cxrel, user.cxfriend,
                                 user.cxfav, user.cxupload, user.cxvids, user.cxonline, user.cxabout, user.cxcomp,
                                 user.cxcity})
        texts << box->text();
    return texts;
}

// What the boxes show of profileAnswer(): each box its element's name.
const QStringList MappedBoxes{"first_name last_name", "age", "gender", "country", "hometown", "homepage", "books",
                              "movies", "hobbies", "occupations", "relationship", "friend_count",
                              "favorite_video_count", "video_upload_count", "video_watch_count", "currently_on",
                              "about_me", "companies", "city"};

// What the profile window showed while it was open, as a test that closes it at once sees it.
struct Showing
{
    QString window;
    QStringList boxes;
    bool answerFileThere = false;
    bool documentActive = false;
};

} // namespace

// The three profile commands and the profile request: which user each one asks for and when, the boxes of the
// window, the window's life, the failures, the stop step's message passes and requests that overtake one another.
class TestProfile : public QObject
{
    Q_OBJECT

private slots:
    void commands_data();
    void commands();
    void mapping();
    void everyBoxWritten();
    void failures_data();
    void failures();
    void messagePasses_data();
    void messagePasses();
    void newerRequestDuringStopStep_data();
    void newerRequestDuringStopStep();
    void newerRequestDuringProfile_data();
    void newerRequestDuringProfile();
    void listRequestGoesOn();

private:
    struct Run
    {
        MainWindowFixture f;
        StartupWindows windows{f.window()};
        platform::ui::ScopedDialogRecorder dialogs;
        QList<Showing> shown;

        Run()
        {
            dialogs.onShowModal = [this](QDialog &window) {
                const TfMain &w = f.window();
                shown.append({window.objectName(), boxTexts(windows.user),
                              QFile::exists(f.appPath() + "user.xml"), w.XMLDoc2.active()});
                return 0;
            };
        }
    };

    static void press(TfMain &w, Command command)
    {
        switch (command) {
        case Command::Author:
            w.btnuserinfo->click();
            break;
        case Command::Profile:
            w.dxBarButton22->trigger();
            break;
        case Command::UserProfile:
            static_cast<QAbstractButton *>(w.dxBarButton31)->click();
            break;
        }
    }
    static void setCommandText(TfMain &w, Command command, const QString &text)
    {
        switch (command) {
        case Command::Author:
            w.cxauth->setText(text);
            break;
        case Command::Profile:
            w.cxuser->setText(text);
            break;
        case Command::UserProfile:
            w.cxFriend->setText(text);
            break;
        }
    }
    static void verifyEnded(MainWindowFixture &f)
    {
        QVERIFY(!QFile::exists(f.appPath() + "user.xml"));
        QVERIFY(!f.window().XMLDoc2.active());
        QCOMPARE(platform::ui::loop::screenCursor(), platform::ui::loop::ScreenCursor::Default);
    }
};

void TestProfile::commands_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sent");   // null: no request at all

    QTest::newRow("author") << Command::Author << "varnelo" << "varnelo";
    QTest::newRow("author, blanks kept") << Command::Author << " bob " << " bob ";
    QTest::newRow("author, blanks only") << Command::Author << "   " << QString();
    QTest::newRow("author, control characters") << Command::Author << "\t\x01 " << QString();
    QTest::newRow("author, empty") << Command::Author << "" << QString();
    QTest::newRow("Profile") << Command::Profile << "varnelo" << "varnelo";
    QTest::newRow("Profile, blanks kept") << Command::Profile << " alice " << " alice ";
    QTest::newRow("Profile, no key of its own") << Command::Profile << "a&b=c#d" << "a%26b=c%23d";
    QTest::newRow("Profile, blanks only") << Command::Profile << "  " << QString();
    QTest::newRow("User Profile, a friend line") << Command::UserProfile << "alice Upload:12 Favorite:3 Friends5"
                                                 << "alice";
    QTest::newRow("User Profile, no blank") << Command::UserProfile << "alice" << "";
    QTest::newRow("User Profile, a blank first") << Command::UserProfile << " alice" << "";
    QTest::newRow("User Profile, a tab") << Command::UserProfile << "alice\tbob" << "";
    QTest::newRow("User Profile, blanks only") << Command::UserProfile << "   " << QString();
}

// A command whose box holds a name asks for that user's profile and shows it; one whose box holds nothing but
// blanks does nothing at all, the stop flag included.
void TestProfile::commands()
{
    QFETCH(Command, command);
    QFETCH(QString, text);
    QFETCH(QString, sent);

    for (const bool stopFlag : {false, true}) {
        Run run;
        TfMain &w = run.f.window();
        run.f.downloader.setFallbackBody(profileAnswer());
        setCommandText(w, command, text);
        w.StopFlag = stopFlag;

        press(w, command);

        QVERIFY2(run.f.boxes.boxes.isEmpty(), qPrintable(run.f.boxes.errors().join('|')));
        if (sent.isNull()) {
            QCOMPARE(run.f.downloader.urls(), QStringList());
            QCOMPARE(run.shown.size(), 0);
            QCOMPARE(w.StopFlag, stopFlag);
            continue;
        }
        QCOMPARE(run.f.downloader.urls(), QStringList{ProfileUrl + sent});
        QCOMPARE(run.f.downloader.fileNames(), QStringList{run.f.appPath() + "user.xml"});
        QCOMPARE(run.shown.size(), 1);
        QCOMPARE(run.shown[0].window, QStringLiteral("fUser"));
        QVERIFY(!w.StopFlag);
        verifyEnded(run.f);
    }
}

// Each box shows its own element; the answer file and the document stay while the window is open.
void TestProfile::mapping()
{
    Run run;
    TfMain &w = run.f.window();
    run.f.downloader.setBody(ProfileUrl + "varnelo", profileAnswer());

    w.dxBarButton22->trigger();

    QVERIFY(run.f.boxes.boxes.isEmpty());
    QCOMPARE(run.shown.size(), 1);
    QCOMPARE(run.shown[0].boxes, MappedBoxes);
    QVERIFY(run.shown[0].answerFileThere);
    QVERIFY(run.shown[0].documentActive);
    verifyEnded(run.f);
}

void TestProfile::everyBoxWritten()
{
    Run run;
    TfMain &w = run.f.window();
    run.f.downloader.setBody(ProfileUrl + "varnelo", profileAnswer());
    run.f.downloader.setBody(ProfileUrl + "bob", profileAnswer({{"first_name", {}},
                                                                 {"last_name", {}},
                                                                 {"city", {}},
                                                                 {"age", ""},
                                                                 {"about_me", "<![CDATA[<b>me</b> & you]]>"}}));
    w.dxBarButton22->trigger();
    w.cxuser->setText(QStringLiteral("bob"));

    w.dxBarButton22->trigger();

    QVERIFY(run.f.boxes.boxes.isEmpty());
    QCOMPARE(run.shown.size(), 2);
    QStringList expected = MappedBoxes;
    expected[0] = QStringLiteral(" ");
    expected[1] = QString();
    expected[16] = QStringLiteral("<b>me</b> & you");
    expected[18] = QString();
    QCOMPARE(run.shown[1].boxes, expected);
}

void TestProfile::failures_data()
{
    QTest::addColumn<Delivery>("delivery");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");   // empty: none; "*": any one

    QTest::newRow("an unknown user") << Delivery::Body << errorAnswer() << "";
    QTest::newRow("another kind of answer") << Delivery::Body << listAnswer("1", {}) << "";
    QTest::newRow("another case") << Delivery::Body << QByteArray("<ut_response><User_Profile/></ut_response>") << "";
    QTest::newRow("download fails") << Delivery::Fails << QByteArray() << "Internet Connection Problem!";
    QTest::newRow("answer file missing") << Delivery::NoFile << QByteArray() << "*headlines* file Error?!";
    QTest::newRow("cut") << Delivery::Body << QByteArray("<ut_response><user_profile><age>3") << "*";
    QTest::newRow("root without child") << Delivery::Body << QByteArray("<ut_response/>")
                                        << "List index out of bounds (0)";
    QTest::newRow("markup in the first element") << Delivery::Body << profileAnswer({{"first_name", "<b>x</b>"}})
                                                 << "Element does not contain a single text node.";
    QTest::newRow("markup in a middle element") << Delivery::Body << profileAnswer({{"homepage", "a<br/>b"}})
                                                << "Element does not contain a single text node.";
    QTest::newRow("markup in the last box's") << Delivery::Body << profileAnswer({{"city", "<i/>"}})
                                              << "Element does not contain a single text node.";
}

// After a first profile was shown, a request that fails shows no window and leaves every box as it was, also
// those whose elements come before the one that fails.
void TestProfile::failures()
{
    QFETCH(Delivery, delivery);
    QFETCH(QByteArray, body);
    QFETCH(QString, error);

    Run run;
    TfMain &w = run.f.window();
    run.f.downloader.setBody(ProfileUrl + "varnelo", profileAnswer({}, "old"));
    w.dxBarButton22->trigger();
    QCOMPARE(run.shown.size(), 1);
    QStringList first(19, QStringLiteral("old"));
    first[0] = QStringLiteral("old old");
    QCOMPARE(boxTexts(run.windows.user), first);

    w.cxuser->setText(QStringLiteral("nobody"));
    if (delivery == Delivery::Body)
        run.f.downloader.setBody(ProfileUrl + "nobody", body);
    run.f.downloader.setSucceedWithoutWriting(delivery == Delivery::NoFile);
    w.dxBarButton22->trigger();

    if (error.isEmpty())
        QVERIFY2(run.f.boxes.boxes.isEmpty(), qPrintable(run.f.boxes.errors().join('|')));
    else
        QCOMPARE(run.f.boxes.errors().size(), 1);
    if (error.size() > 1)
        QCOMPARE(run.f.boxes.errors().first(), error);
    QCOMPARE(run.shown.size(), 1);
    QCOMPARE(boxTexts(run.windows.user), first);
    QVERIFY(!w.StopFlag);
    verifyEnded(run.f);
}

void TestProfile::messagePasses_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("before");   // passes before the transfer, each with StopFlag set
    QTest::addColumn<int>("after");    // passes after it, each with StopFlag clear

    QTest::newRow("author, a profile") << Command::Author << profileAnswer() << 5 << 5;
    QTest::newRow("author, an error answer") << Command::Author << errorAnswer() << 5 << 4;
    QTest::newRow("Profile, a profile") << Command::Profile << profileAnswer() << 5 << 5;
    QTest::newRow("User Profile, a profile") << Command::UserProfile << profileAnswer() << 0 << 5;
    QTest::newRow("User Profile, an error answer") << Command::UserProfile << errorAnswer() << 0 << 4;
}

// The stop step lets messages be processed five times with StopFlag set and closes the document; the request
// then three times once its answer is loaded, once after the window and once at its end.
void TestProfile::messagePasses()
{
    QFETCH(Command, command);
    QFETCH(QByteArray, answer);
    QFETCH(int, before);
    QFETCH(int, after);

    Run run;
    TfMain &w = run.f.window();
    setCommandText(w, command, QStringLiteral("alice x"));
    run.f.downloader.setFallbackBody(answer);
    // The document holds another answer, which the stop step closes before the transfer.
    QVERIFY(testsupport::writeFile(run.f.appPath() + "other.xml", "<a><b/></a>"));
    w.XMLDoc2.setFileName(run.f.appPath() + "other.xml");
    w.XMLDoc2.setActive(true);
    int passesBefore = -1;
    bool documentClosedBefore = false;
    run.f.downloader.setOnDownload([&](const QString &) { documentClosedBefore = !w.XMLDoc2.active(); });
    QList<bool> stopFlags;
    const ScopedProcessMessagesHook hook([&](int) {
        if (passesBefore < 0 && run.f.downloader.urls().size() == 1)
            passesBefore = int(stopFlags.size());
        stopFlags << w.StopFlag;
    });

    press(w, command);

    QVERIFY(run.f.boxes.boxes.isEmpty());
    QCOMPARE(passesBefore, before);
    QCOMPARE(stopFlags.size(), before + after);
    QCOMPARE(stopFlags.mid(0, before), QList<bool>(before, true));
    QCOMPARE(stopFlags.mid(before), QList<bool>(after, false));
    QVERIFY(documentClosedBefore);
    verifyEnded(run.f);
}

void TestProfile::newerRequestDuringStopStep_data()
{
    QTest::addColumn<QString>("newer");

    QTest::newRow("comments") << "comments";
    QTest::newRow("another profile") << "profile";
    QTest::newRow("the window closed") << "close";
}

// A request of the document that starts while the author button's stop step lets messages through, or a close
// of the window, leaves the command nothing to do: its own request would come too late.
void TestProfile::newerRequestDuringStopStep()
{
    QFETCH(QString, newer);

    Run run;
    TfMain &w = run.f.window();
    w.cxauth->setText(QStringLiteral("owner"));
    w.cxFriend->setText(QStringLiteral("bob x"));
    run.f.downloader.setFallbackBody(profileAnswer());
    run.f.downloader.setBody(
        "http://svc.test/api2_rest?method=youtube.videos.get_details&dev_id=ABCDEFGHIJ1&video_id=kL1p0raV1d0",
        commentsFixture());
    w.show();
    bool started = false;
    const ScopedProcessMessagesHook hook([&](int call) {
        if (call != 2 || started)
            return;
        started = true;
        if (newer == u"comments")
            w.btncomment->click();
        else if (newer == u"profile")
            static_cast<QAbstractButton *>(w.dxBarButton31)->click();
        else
            w.close();
    });

    w.btnuserinfo->click();

    QVERIFY(started);
    QVERIFY2(run.f.boxes.boxes.isEmpty(), qPrintable(run.f.boxes.errors().join('|')));
    QVERIFY(!run.f.downloader.urls().contains(ProfileUrl + "owner"));
    QCOMPARE(run.shown.size(), newer == u"profile" ? 1 : 0);
    QCOMPARE(run.windows.comments.isVisible(), newer == u"comments");
    verifyEnded(run.f);
}

void TestProfile::newerRequestDuringProfile_data()
{
    QTest::addColumn<QString>("newer");
    QTest::addColumn<int>("pass");   // the pass of the older request's message processing it comes in

    QTest::newRow("comments, first pass after loading") << "comments" << 1;
    QTest::newRow("comments, third pass after loading") << "comments" << 3;
    QTest::newRow("another profile") << "profile" << 2;
    QTest::newRow("the window closed") << "close" << 1;
}

// A newer request of the document (or a close of the window) while the profile request lets messages through
// after loading its answer: the older request ends quietly, shows no window and leaves no file.
void TestProfile::newerRequestDuringProfile()
{
    QFETCH(QString, newer);
    QFETCH(int, pass);

    Run run;
    TfMain &w = run.f.window();
    w.cxFriend->setText(QStringLiteral("owner x"));
    run.f.downloader.setBody(ProfileUrl + "owner", profileAnswer({{"city", "owner's"}}));
    run.f.downloader.setBody(ProfileUrl + "bob", profileAnswer({{"city", "bob's"}}));
    run.f.downloader.setBody(
        "http://svc.test/api2_rest?method=youtube.videos.get_details&dev_id=ABCDEFGHIJ1&video_id=kL1p0raV1d0",
        commentsFixture());
    w.show();
    bool started = false;
    const ScopedProcessMessagesHook hook([&](int call) {
        if (call != pass || started)
            return;
        started = true;
        if (newer == u"comments") {
            w.btncomment->click();
        } else if (newer == u"profile") {
            w.cxuser->setText(QStringLiteral("bob"));
            w.dxBarButton22->trigger();
        } else {
            w.close();
        }
    });

    static_cast<QAbstractButton *>(w.dxBarButton31)->click();

    QVERIFY(started);
    QVERIFY2(run.f.boxes.boxes.isEmpty(), qPrintable(run.f.boxes.errors().join('|')));
    QCOMPARE(run.f.downloader.urls().first(), ProfileUrl + "owner");
    if (newer == u"profile") {
        QCOMPARE(run.shown.size(), 1);
        QCOMPARE(run.shown[0].boxes.last(), QStringLiteral("bob's"));
    } else {
        QCOMPARE(run.shown.size(), 0);
    }
    QCOMPARE(run.windows.comments.isVisible(), newer == u"comments");
    verifyEnded(run.f);
}

// A profile command run inside a list request's message processing sets StopFlag, but the profile request
// clears it before the list request looks again: the list goes on to its end.
void TestProfile::listRequestGoesOn()
{
    Run run;
    TfMain &w = run.f.window();
    const QString url =
        QStringLiteral("http://svc.test/api2_rest?method=youtube.videos.list_featured&dev_id=ABCDEFGHIJ1");
    run.f.downloader.setBody(url, listAnswer("3", numberedVideos(0, 3, QStringLiteral("http://svc.test/thumb/"))));
    run.f.downloader.setBody(ProfileUrl + "owner", profileAnswer());
    w.cxauth->setText(QStringLiteral("owner"));
    bool pressed = false;
    const ScopedProcessMessagesHook hook([&](int) {
        if (pressed || w.lv->count() != 1)
            return;
        pressed = true;
        w.btnuserinfo->click();
    });

    w.dxBarButton21->trigger();

    QVERIFY(pressed);
    QVERIFY2(run.f.boxes.boxes.isEmpty(), qPrintable(run.f.boxes.errors().join('|')));
    QCOMPARE(run.shown.size(), 1);
    QCOMPARE(w.lv->count(), 3);
    QVERIFY(w.btnsearch->itemVisible() && !w.btndur->itemVisible());
    verifyEnded(run.f);
}

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    TestProfile test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_client_service_profile.moc"
