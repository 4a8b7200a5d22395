#include "mainwindowfixture.h"

#include "client/service/thumbnailfile.h"
#include "platform/ui/barbutton.h"
#include "platform/ui/combobox.h"
#include "platform/ui/guard.h"
#include "platform/ui/listview/listview.h"
#include "platform/ui/progressitem.h"
#include "platform/ui/textbox.h"
#include "platform/xml/xmldocument.h"
#include "standin/standinserver.h"
#include "tests/support/loopbackslack.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTest>

// The list requests end to end: the real downloader against the stand-in service on 127.0.0.1.
class TestRequestsStandin : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The server must be started before the fixture is built, because the fixture takes its
        // service host from the running server.
        server = std::make_unique<standin::StandinServer>();
        server->setCatalogue(120, 7);
        QVERIFY(server->start());
        f = std::make_unique<MainWindowFixture>(server->serviceHost(), MainWindowFixture::Downloads::Network);
        // Clears whatever the fixture's start-up sent, so every test counts only the requests its
        // own actions cause.
        server->clearRequests();
    }
    void cleanup()
    {
        // Destroys the fixture before the server, the reverse of init, so the window is gone
        // before the server it talks to stops.
        f.reset();
        server.reset();
    }

    void pagedSearch();
    void faults_data();
    void faults();
    void sizeFaults_data();
    void sizeFaults();
    void outsideTextIsOneValue_data();
    void outsideTextIsOneValue();

private:
    // Keeps the recorded order of the requests; pagedSearch relies on it to find page p+1 at index
    // p.
    QList<standin::RecordedRequest> served(const QByteArray &pathPrefix) const
    {
        QList<standin::RecordedRequest> result;
        for (const auto &request : server->requests()) {
            if (request.path().startsWith(pathPrefix))
                result.append(request);
        }
        return result;
    }
    void searchEverything()
    {
        TfMain &w = f->window();
        w.cxsearch->setText(" "); // no words: every video matches
        static_cast<QAbstractButton *>(w.btnsearch)->click();
    }
    QStringList thumbnailFiles() const
    {
        // Thumbnails are written as files in the Temp directory under the application path, so
        // counting its files counts the saved pictures.
        return QDir(f->appPath() + "Temp").entryList(QDir::Files);
    }

    std::unique_ptr<standin::StandinServer> server;
    std::unique_ptr<MainWindowFixture> f;
};

void TestRequestsStandin::pagedSearch()
{
    searchEverything();
    TfMain &w = f->window();

    QVERIFY2(f->boxes.boxes.isEmpty(), qPrintable(f->boxes.errors().join('|')));
    const auto pages = served("/api2_rest");
    // 120 videos at 50 per page take three pages: 50, 50 and then 20.
    QCOMPARE(pages.size(), 3);
    for (int p = 0; p < 3; ++p) {
        QCOMPARE(pages[p].query("method"), QStringLiteral("youtube.videos.list_by_tag"));
        QCOMPARE(pages[p].query("tag"), QStringLiteral(" "));
        QCOMPARE(pages[p].query("page"), QString::number(p + 1));
        QCOMPARE(pages[p].query("per_page"), QStringLiteral("50"));
    }
    QCOMPARE(served("/thumb/").size(), 120);
    QSet<int> connections;
    for (const auto &request : server->requests())
        connections.insert(request.connection);
    QCOMPARE(connections.size(), 1); // one connection carries the pages and every thumbnail

    QCOMPARE(w.lv->count(), 120);
    const auto catalogue = server->catalogue();
    for (int i = 0; i < 120; ++i) {
        // Column 14 holds the row's index and column 12 the id of the catalogue video in the same
        // position, so the rows keep the server's order.
        QCOMPARE(w.lv->slot(i, 14), QString::number(i));
        QCOMPARE(w.lv->slot(i, 12), catalogue->video(i).id);
    }
    QCOMPARE(w.pb->caption(), QStringLiteral("120/119 Video"));
    QVERIFY(w.StopFlag);
    // After the fill, "Search" is visible again and "Stop" (btndur, which takes its place during a
    // fill) is hidden.
    QVERIFY(w.btnsearch->itemVisible() && !w.btndur->itemVisible());
    // No answer file is left behind in the application directory once the search ends.
    QVERIFY(!QFile::exists(f->appPath() + "youtube.xml"));
    QCOMPARE(thumbnailFiles().size(), 120);
    // The last picture decodes, and the first two differ, so each row got its own thumbnail and
    // not a shared one.
    QVERIFY(!QImage(f->thumbnail(119)).isNull());
    QVERIFY(QImage(f->thumbnail(0)) != QImage(f->thumbnail(1)));
}

void TestRequestsStandin::faults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("error"); // "*": any message
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("thumbnails");

    const QString internet = "Internet Connection Problem!";
    // A failure on page 3 keeps the two pages already read: 2 × 50 = 100 rows, each with its
    // thumbnail.
    QTest::newRow("status 500 on page 3") << "status:500@/api2_rest?page=3" << internet << 100 << 100;
    QTest::newRow("cut body on page 2") << "cut@/api2_rest?page=2" << internet << 50 << 50;
    // With no page pattern, the rule matches the first page, so nothing is listed.
    QTest::newRow("closed without answer") << "close@/api2_rest" << internet << 0 << 0;
    QTest::newRow("empty body on page 2") << "empty@/api2_rest?page=2" << "*" << 50 << 50;
    QTest::newRow("malformed XML on page 2") << "malformed@/api2_rest?page=2" << "*" << 50 << 50;
    // Some faults end the search silently; an empty error column expects no message box at all.
    QTest::newRow("empty total") << "total:@/api2_rest" << "" << 0 << 0;
    QTest::newRow("no total on page 2") << "nototal@/api2_rest?page=2" << "" << 50 << 50;
    QTest::newRow("total not a number") << "total:abc@/api2_rest" << "'abc' is not a valid integer value." << 0 << 0;
    // Failed thumbnails do not stop the list: all 120 rows are listed, but no picture file is
    // kept.
    QTest::newRow("thumbnails missing") << "status:404@/thumb/*" << "" << 120 << 0;
    QTest::newRow("thumbnails cut") << "cut@/thumb/*" << "" << 120 << 0;
}

void TestRequestsStandin::faults()
{
    QFETCH(QString, fault);
    QFETCH(QString, error);
    QFETCH(int, items);
    QFETCH(int, thumbnails);

    QString parseError;
    const auto rule = standin::FaultRule::parse(fault, &parseError);
    QVERIFY2(rule, qPrintable(parseError));
    server->addFault(*rule);

    searchEverything();

    TfMain &w = f->window();
    // Three kinds of expectation: no box, exactly one box with any text, or exactly the given
    // message.
    if (error.isEmpty())
        QVERIFY2(f->boxes.boxes.isEmpty(), qPrintable(f->boxes.errors().join('|')));
    else if (error == u"*")
        QCOMPARE(f->boxes.errors().size(), 1);
    else
        QCOMPARE(f->boxes.errors(), QStringList{error});
    QCOMPARE(w.lv->count(), items);
    QCOMPARE(thumbnailFiles().size(), thumbnails);
    QVERIFY(w.btnsearch->itemVisible() && !w.btndur->itemVisible());
    QVERIFY(!QFile::exists(f->appPath() + "youtube.xml"));
    // Whatever the failure, the XML document must not be left active after the search.
    QVERIFY(!w.xmldoc.active());
}

void TestRequestsStandin::sizeFaults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("pictures");

    const QString internet = "Internet Connection Problem!";
    QTest::newRow("endless answer") << "endless@/api2_rest" << internet << 0 << 0;
    QTest::newRow("answer announced past the bound") << "big:1073741824@/api2_rest?page=2" << internet << 50 << 50;
    QTest::newRow("endless thumbnails") << "endless@/thumb/*" << "" << 120 << 0;
    QTest::newRow("thumbnails announced past the bound") << "big:2097153@/thumb/*" << "" << 120 << 0;
    QTest::newRow("thumbnails of the bound") << "big:2097152@/thumb/*" << "" << 120 << 120;
}

// An answer or a thumbnail that goes on past its bound ends its transfer there, long before its end: the search
// shows the usual failure of its answer, or lists the item without a picture, and leaves nothing of either behind.
void TestRequestsStandin::sizeFaults()
{
    QFETCH(QString, fault);
    QFETCH(QString, error);
    QFETCH(int, items);
    QFETCH(int, pictures);
    server->addFault(*standin::FaultRule::parse(fault));

    TfMain &w = f->window();
    // Unlike the other tests, this one shows the window and sends real key and mouse events to the
    // search box and button.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::keyClicks(w.cxsearch, QStringLiteral(" ")); // no words: every video matches
    QTest::mouseClick(w.btnsearch, Qt::LeftButton);

    QCOMPARE(f->boxes.errors(), error.isEmpty() ? QStringList() : QStringList{error});
    QCOMPARE(w.lv->count(), items);
    int shown = 0;
    for (int i = 0; i < items; ++i)
        shown += QImage(f->thumbnail(i)).isNull() ? 0 : 1;
    QCOMPARE(shown, pictures);
    QCOMPARE(thumbnailFiles().size(), pictures); // a failed thumbnail leaves no file
    // Hidden files are counted too, so a partly written temporary file left by a cut-off thumbnail
    // would show up here.
    QCOMPARE(QDir(f->appPath() + "Temp").entryList(QDir::Files | QDir::Hidden).size(), pictures);
    // The application directory itself must hold no file at all, hidden or not, so no answer file
    // survives.
    QCOMPARE(QDir(f->appPath()).entryList(QDir::Files | QDir::Hidden), QStringList());
    f->verifyFirstDocumentFreed();
    f->verifySearchShown();
    for (const auto &request : server->requests()) {
        // A transfer that ran on to the announced size would send far past this limit. Staying
        // under the bound plus the slack shows the client stopped reading soon after reaching its
        // bound.
        const qint64 bound = request.path().startsWith("/thumb/") ? maxThumbnailBytes : platform::xml::maxDocumentBytes;
        QVERIFY2(request.bodyBytesSent < bound + testsupport::loopbackSlackBytes,
                 qPrintable(QStringLiteral("%1: %2").arg(QString::fromUtf8(request.target)).arg(request.bodyBytesSent)));
    }
}

void TestRequestsStandin::outsideTextIsOneValue_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");

    // The text holds characters that would break a query if sent raw: '&', '=', '#', quotes,
    // spaces, and letters outside ASCII.
    const QString tricky = QStringLiteral("\u00e7i\u00e7ek & \"x\" #1 'q' \u0130 caf\u00e9 a=b");
    QTest::newRow("search box") << "btnsearch" << tricky << "tag";
    QTest::newRow("user box") << "dxBarButton25" << tricky << "user";
    QTest::newRow("author box") << "btnuservideo" << tricky << "user";
}

void TestRequestsStandin::outsideTextIsOneValue()
{
    QFETCH(QString, command);
    QFETCH(QString, text);
    QFETCH(QString, key);

    TfMain &w = f->window();
    w.cxsearch->setText(text);
    w.cxuser->setText(text);
    w.cxauth->setText(text);
    // Some commands are menu actions and others are buttons; both are looked up by object name,
    // and an action is tried first.
    if (auto *action = w.findChild<QAction *>(command))
        action->trigger();
    else
        w.findChild<QAbstractButton *>(command)->click();

    const auto requests = served("/api2_rest");
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].query(key), text);
    // An unescaped '&' or '=' in the text would split it into further parameters of the query.
    QCOMPARE(requests[0].query("a"), QString()); // nothing in the text became a key of its own
    // An unescaped '#' would begin a fragment and cut the rest of the text out of the query.
    QVERIFY(!requests[0].target.contains('#'));
    QCOMPARE(requests[0].query("page"), QStringLiteral("1"));
}

QTEST_MAIN(TestRequestsStandin)
#include "tst_client_service_requests_standin.moc"
