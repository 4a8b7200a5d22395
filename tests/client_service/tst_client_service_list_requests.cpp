/*
 * Checks the main window's video list requests against a recording downloader that answers only
 * the URLs given to setBody; any other URL fails, and the window reports "Internet Connection
 * Problem!". The paged commands call Search, which fetches pagedUrl(url, 1), 2 and so on. It lists
 * each page's videos under a running number and downloads each video's thumbnail. VidSearch
 * fetches one unpaged answer. While a request runs the window processes messages.
 * ScopedProcessMessagesHook runs test code at each such pass, so a test can click Stop, close the
 * window or start another command mid-request. StopFlag, the progress item pb, the list lv and the
 * Search/Stop buttons are the shared state each test reads once the request returns.
 */
#include "listanswer.h"
#include "mainwindowfixture.h"

#include "client/service/serviceurls.h"
#include "client/service/thumbnailfile.h"
#include "platform/ui/application.h"
#include "platform/ui/barbutton.h"
#include "platform/ui/combobox.h"
#include "platform/ui/framepacer.h"
#include "platform/ui/guard.h"
#include "platform/ui/listview/listview.h"
#include "platform/ui/loop/messageloop.h"
#include "platform/ui/progressitem.h"
#include "platform/ui/loop/screencursor.h"
#include "platform/ui/manualframeclock.h"
#include "platform/ui/textbox.h"
#include "platform/xml/xmldocument.h"
#include "tests/support/testfiles.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QPushButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QFile>
#include <QTest>

#include <optional>

using namespace client;
using namespace client::service;

using platform::ui::loop::ScopedProcessMessagesHook;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Fixed request prefix, developer key and thumbnail base, concatenated into every expected URL.
const QString Rest = QStringLiteral("http://svc.test/api2_rest?method=");
const QString Dev = QStringLiteral("&dev_id=ABCDEFGHIJ1");
const QString ThumbBase = QStringLiteral("http://svc.test/thumb/");

// The tag is appended as given, so callers pass it already encoded, as the commands rows do.
QString byTag(const QString &tag)
{
    return Rest + "youtube.videos.list_by_tag" + Dev + "&tag=" + tag;
}

// The user is appended as given: byUser("a b") keeps its space, as the Uploaded and author rows
// expect.
QString byUser(const QString &user)
{
    return Rest + "youtube.videos.list_by_user" + Dev + "&user=" + user;
}

// A distinct body per video number, so a thumbnail file's content shows which video it came from.
QByteArray picture(int number)
{
    return "picture " + QByteArray::number(number);
}

// Serves a paged request: page p (from 1) lists pageSizes[p-1] videos numbered on from the pages before, each
// with its own thumbnail.
void servePages(platform::net::RecordingFileDownloader &downloader, const QString &url, const QString &total,
                const QList<int> &pageSizes, const QString &thumbBase = ThumbBase)
{
    // The number runs on across pages: sizes {50, 50, 20} give videos 0–49 on page 1, 50–99 on
    // page 2 and 100–119 on page 3.
    int first = 0;
    for (int page = 1; page <= pageSizes.size(); ++page) {
        const QList<AnswerVideo> videos = numberedVideos(first, pageSizes[page - 1], thumbBase);
        // Every page carries the same total.
        downloader.setBody(pagedUrl(url, page), listAnswer(total, videos));
        for (const AnswerVideo &video : videos)
            downloader.setBody(video.thumbnailUrl, picture(first++));
    }
}

} // namespace

// Exercises Search, VidSearch and the commands that call them. It covers paging, totals, stopping,
// superseding, thumbnails and the URLs each command builds from the window's boxes.
class TestListRequests : public QObject
{
    Q_OBJECT

private slots:
    void pagedSearch();
    void pageLimit();
    void totals_data();
    void totals();
    void emptyTotalOnLaterPage();
    void stopInTheMiddle();
    void failureOnPage3_data();
    void failureOnPage3();
    void supersededSearch_data();
    void supersededSearch();
    void singlePageRequest();
    void singlePagePendingStop();
    void stopSeenOnceAnswerOpened_data();
    void stopSeenOnceAnswerOpened();
    void closingWindowEndsRequest();
    void stopStepOvertaken_data();
    void stopStepOvertaken();
    void clickShownBeforeTransfer_data();
    void clickShownBeforeTransfer();
    void childrenAndThumbnails_data();
    void childrenAndThumbnails();
    void commands_data();
    void commands();
    void stopStepReadsBoxAgain();
    void stopStep_data();
    void stopStep();
    void enterKey();
    void typedComboTextGoesAsTyped_data();
    void typedComboTextGoesAsTyped();

private:
    // The service requests (no thumbnails) recorded so far.
    static QStringList requests(const MainWindowFixture &f)
    {
        QStringList result;
        for (const QString &url : f.downloader.urls()) {
            if (url.contains(QLatin1StringView("/api2_rest?")))
                result.append(url);
        }
        return result;
    }
    // One column of every row, top to bottom. The tests read slot 12 for video ids and slot 14 for
    // running numbers.
    static QStringList slotTexts(TfMain &w, int slot)
    {
        QStringList result;
        for (int i = 0; i < w.lv->count(); ++i)
            result.append(w.lv->slot(i, slot));
        return result;
    }
    // Decimal strings from first to first+count-1: numbers(0, 3) gives "0", "1", "2".
    static QStringList numbers(int first, int count)
    {
        QStringList result;
        for (int n = first; n < first + count; ++n)
            result.append(QString::number(n));
        return result;
    }
    static void verifyEnded(MainWindowFixture &f)
    {
        // A finished request shows Search again in Stop's place and must pass the fixture's
        // first-document check.
        f.verifySearchShown();
        f.verifyFirstDocumentFreed();
    }
    // Every box a command tests for emptiness holds a text.
    static void fillBoxes(TfMain &w)
    {
        for (platform::ui::TextBox *box : {w.cxsearch, w.cxauth, w.cxuser})
            box->setText("x");
        // cxtag is a combo, not a TextBox, so it is set apart from the loop.
        w.cxtag->setText("x");
    }
    // Calls the handler through platform::ui::guard; any error it raised is then found among the
    // fixture's message boxes.
    static void run(const std::function<void()> &handler) { platform::ui::guard(handler); }
    static void trigger(TfMain &w, const QString &command)
    {
        // Menu commands are QActions and the others are buttons. The name is tried as an action
        // first, and a name that matches neither fails the cast's dereference.
        if (auto *action = w.findChild<QAction *>(command))
            action->trigger();
        else
            w.findChild<QAbstractButton *>(command)->click();
    }
};

void TestListRequests::pagedSearch()
{
    MainWindowFixture f;
    TfMain &w = f.window();
    const QString url = byTag("rock");
    // Three pages holding 120 videos, with total 120: the third page reaches the total.
    servePages(f.downloader, url, "120", {50, 50, 20});
    bool swapped = false;
    // Set at each message pass; it ends true once Stop has replaced Search while the request ran.
    const ScopedProcessMessagesHook hook([&](int) { swapped = !w.btnsearch->itemVisible() && w.btndur->itemVisible(); });
    // A mode other than 0, which Search resets.
    w.ListMode = 2;

    run([&] { w.Search(url); });

    QVERIFY(f.boxes.boxes.isEmpty());
    QCOMPARE(requests(f), (QStringList{pagedUrl(url, 1), pagedUrl(url, 2), pagedUrl(url, 3)}));
    // Three page requests plus one thumbnail per video: 3 + 120.
    QCOMPARE(f.downloader.urls().size(), 3 + 120);
    QCOMPARE(slotTexts(w, 14), numbers(0, 120));
    QCOMPARE(w.lv->slot(119, 12), QStringLiteral("vid119"));
    // The caption is total/last number: 120 videos numbered 0–119 give 120/119.
    QCOMPARE(w.pb->caption(), QStringLiteral("120/119 Video"));
    QCOMPARE(w.pb->max(), 120);
    QCOMPARE(w.pb->position(), 120);
    // Reaching the total sets StopFlag.
    QVERIFY(w.StopFlag);
    QCOMPARE(w.ListMode, 0);
    QVERIFY(swapped);
    verifyEnded(f);
    QCOMPARE(readFile(f.thumbnail(0)), picture(0));
    QCOMPARE(readFile(f.thumbnail(77)), picture(77));
    QCOMPARE(readFile(f.thumbnail(119)), picture(119));
    // Each answer is bounded by the largest document the XML layer loads, each thumbnail by a thumbnail's bound.
    const QStringList files = f.downloader.fileNames();
    QCOMPARE(f.downloader.bounds().size(), files.size());
    for (qsizetype i = 0; i < files.size(); ++i) {
        // Thumbnails are the .jpg downloads; every other download is an answer document.
        const bool thumbnail = files[i].endsWith(QLatin1String(".jpg"));
        QCOMPARE(f.downloader.bounds()[i], thumbnail ? maxThumbnailBytes : platform::xml::maxDocumentBytes);
    }
}

void TestListRequests::pageLimit()
{
    MainWindowFixture f;
    TfMain &w = f.window();
    const QString url = byTag("many");
    // 21 pages of 2 with a total of 5000, far more than the pages hold.
    servePages(f.downloader, url, "5000", QList<int>(21, 2));

    run([&] { w.Search(url); });

    // Search stops after page 20 although page 21 is served.
    QCOMPARE(requests(f).size(), 20);
    QCOMPARE(requests(f).last(), pagedUrl(url, 20));
    // 20 pages of 2 give 40 videos, numbers 0–39, hence the caption 5000/39.
    QCOMPARE(slotTexts(w, 14), numbers(0, 40));
    QCOMPARE(w.pb->caption(), QStringLiteral("5000/39 Video"));
    // The total was not reached, so StopFlag stays clear.
    QVERIFY(!w.StopFlag);
    verifyEnded(f);
}

void TestListRequests::totals_data()
{
    QTest::addColumn<QString>("total"); // "<none>": no element
    QTest::addColumn<int>("videos");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("items");
    QTest::addColumn<bool>("stopFlag");
    QTest::addColumn<QString>("error");

    // A missing or blank total ends the request at the first page with no rows and the caption No
    // Video Found, whatever videos the page held.
    QTest::newRow("no total") << "<none>" << 3 << "No Video Found" << 0 << false << "";
    QTest::newRow("empty total") << "" << 3 << "No Video Found" << 0 << false << "";
    QTest::newRow("blank total") << "  " << 3 << "No Video Found" << 0 << false << "";
    // Zero found means the total is reached at once, so StopFlag is set.
    QTest::newRow("zero") << "0" << 0 << "0/0 Video" << 0 << true << "";
    // The service never counts below nothing: a negative total means that it found none.
    QTest::newRow("negative") << "-4" << 3 << "No Video Found" << 0 << false << "";
    QTest::newRow("minus one") << "-1" << 0 << "No Video Found" << 0 << false << "";
    // A total below the page's videos: only 2 of the 3 are listed, and then the flag is set.
    QTest::newRow("reached on the page") << "2" << 3 << "2/1 Video" << 2 << true << "";
    // A total that does not parse as an integer raises the shown error and lists nothing.
    QTest::newRow("not a number") << "12a" << 3 << "Finded" << 0 << false << "'12a' is not a valid integer value.";
    // 4294967296 does not fit in 32 bits and fails like any other non-number.
    QTest::newRow("beyond 32 bits") << "4294967296" << 3 << "Finded" << 0 << false
                                    << "'4294967296' is not a valid integer value.";
}

void TestListRequests::totals()
{
    QFETCH(QString, total);
    QFETCH(int, videos);
    QFETCH(QString, caption);
    QFETCH(int, items);
    QFETCH(bool, stopFlag);
    QFETCH(QString, error);

    MainWindowFixture f;
    TfMain &w = f.window();
    const QString url = byTag("t");
    const QList<AnswerVideo> list = numberedVideos(0, videos, ThumbBase);
    f.downloader.setBody(pagedUrl(url, 1), total == u"<none>" ? listAnswer(nullptr, list) : listAnswer(total, list));

    run([&] { w.Search(url); });

    QCOMPARE(requests(f).size(), 1);
    QCOMPARE(w.pb->caption(), caption);
    QCOMPARE(w.lv->count(), items);
    QCOMPARE(w.StopFlag, stopFlag);
    QCOMPARE(f.boxes.errors(), error.isEmpty() ? QStringList() : QStringList{error});
    verifyEnded(f);
}

void TestListRequests::emptyTotalOnLaterPage()
{
    MainWindowFixture f;
    TfMain &w = f.window();
    const QString url = byTag("t");
    // Page 1 says 120; page 2 has an empty total and 50 more videos.
    servePages(f.downloader, url, "120", {50});
    f.downloader.setBody(pagedUrl(url, 2), listAnswer("", numberedVideos(50, 50, ThumbBase)));

    run([&] { w.Search(url); });

    QCOMPARE(requests(f).size(), 2);
    // Page 2's videos are not listed: an empty total on a later page ends the request just as it
    // does on page 1.
    QCOMPARE(w.lv->count(), 50);
    QCOMPARE(w.pb->caption(), QStringLiteral("No Video Found"));
    QVERIFY(f.boxes.boxes.isEmpty());
    verifyEnded(f);
}

void TestListRequests::stopInTheMiddle()
{
    MainWindowFixture f;
    TfMain &w = f.window();
    const QString url = byTag("rock");
    servePages(f.downloader, url, "120", {50, 50, 20});
    bool clicked = false;
    // Clicks Stop once, when 60 videos are listed, i.e. 10 videos into page 2.
    const ScopedProcessMessagesHook hook([&](int) {
        if (w.lv->count() == 60 && !clicked) {
            clicked = true;
            static_cast<QAbstractButton *>(w.btndur)->click();
        }
    });

    run([&] { w.Search(url); });

    QVERIFY(clicked);
    // No third page is asked for, and the rest of page 2 is not listed.
    QCOMPARE(requests(f).size(), 2);
    QCOMPARE(slotTexts(w, 14), numbers(0, 60));
    // The caption is left at the last number reached, 60 for the 61st-less row count shown.
    QCOMPARE(w.pb->caption(), QStringLiteral("120/60 Video"));
    QCOMPARE(w.pb->position(), 60);
    QVERIFY(w.StopFlag);
    QVERIFY(f.boxes.boxes.isEmpty());
    verifyEnded(f);
}

void TestListRequests::failureOnPage3_data()
{
    QTest::addColumn<QByteArray>("page3"); // empty: the download fails
    QTest::addColumn<QString>("error");    // empty: any message

    QTest::newRow("download fails") << QByteArray() << "Internet Connection Problem!";
    // Cut off inside the total: only that one error shows, its wording unchecked.
    QTest::newRow("malformed answer") << QByteArray("<ut_response><video_list><total>120</tot") << "";
    QTest::newRow("root without child") << QByteArray("<ut_response/>") << "List index out of bounds (0)";
    // A well-formed page whose one video has an upload time that is not a number.
    QTest::newRow("bad upload time") << QByteArray("<r><list><total>120</total><video><id>x</id>"
                                                   "<upload_time>soon</upload_time></video></list></r>")
                                     << "'soon' is not a valid integer value.";
}

void TestListRequests::failureOnPage3()
{
    QFETCH(QByteArray, page3);
    QFETCH(QString, error);

    MainWindowFixture f;
    TfMain &w = f.window();
    const QString url = byTag("rock");
    servePages(f.downloader, url, "120", {50, 50});
    if (!page3.isEmpty())
        f.downloader.setBody(pagedUrl(url, 3), page3);
    // A stale answer file sits in place beforehand; the expected errors show the failed page is
    // not served from it.
    QVERIFY(writeFile(f.appPath() + "youtube.xml", "left over"));

    run([&] { w.Search(url); });

    QCOMPARE(requests(f).size(), 3);
    QCOMPARE(f.boxes.errors().size(), 1);
    if (!error.isEmpty())
        QCOMPARE(f.boxes.errors().first(), error);
    // The first two pages' 100 videos stay. The bad-upload-time row also keeps its page's one
    // video, giving 101.
    QCOMPARE(w.lv->count(), page3.contains("soon") ? 101 : 100);
    // A failure leaves StopFlag clear.
    QVERIFY(!w.StopFlag);
    verifyEnded(f);
}

void TestListRequests::supersededSearch_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("innerUrl");
    // Uploaded Videos reads the user box as the fixture leaves it (varnelo). Find Related and
    // Enter read the boxes the test sets to inner.
    QTest::newRow("Uploaded Videos, no stop step") << "dxBarButton25" << pagedUrl(byUser("varnelo"), 1);
    QTest::newRow("Find Related, with the stop step")
        << "btnrel" << pagedUrl(Rest + "youtube.videos.list_by_related" + Dev + "&tag=inner", 1);
    QTest::newRow("Enter in the search box") << "cxsearch" << pagedUrl(byTag("inner"), 1);
}

void TestListRequests::supersededSearch()
{
    QFETCH(QString, command);
    QFETCH(QString, innerUrl);

    MainWindowFixture f;
    TfMain &w = f.window();
    const QString outer = byTag("rock");
    servePages(f.downloader, outer, "120", {50, 50, 20});
    // Inner videos are numbered from 500, with thumbnails under their own base, so their files
    // cannot be mistaken for the outer ones.
    const QList<AnswerVideo> innerVideos = numberedVideos(500, 3, QStringLiteral("http://svc.test/inner/"));
    f.downloader.setBody(innerUrl, listAnswer("3", innerVideos));
    for (int i = 0; i < 3; ++i)
        f.downloader.setBody(innerVideos[i].thumbnailUrl, picture(500 + i));
    w.cxtag->setText("inner");
    w.cxsearch->setText("inner");
    bool fired = false;
    const ScopedProcessMessagesHook hook([&](int) {
        // Starts the inner command once, at the pass where the outer list holds 10 videos.
        if (w.lv->count() != 10 || fired)
            return;
        fired = true;
        if (command == u"cxsearch")
            QTest::keyClick(w.cxsearch, Qt::Key_Return);
        else
            trigger(w, command);
    });

    run([&] { w.Search(outer); });

    QVERIFY(fired);
    // Once superseded, the outer search asks for no second page.
    QCOMPARE(requests(f), (QStringList{pagedUrl(outer, 1), innerUrl}));
    QVERIFY2(f.boxes.boxes.isEmpty(), qPrintable(f.boxes.errors().join('|')));
    QCOMPARE(slotTexts(w, 12), (QStringList{"vid500", "vid501", "vid502"}));
    // The inner list numbers from 0 again, so its pictures 500–502 land in thumbnails 0–2.
    QCOMPARE(slotTexts(w, 14), numbers(0, 3));
    QCOMPARE(w.pb->caption(), QStringLiteral("3/2 Video"));
    QCOMPARE(w.pb->position(), 3);
    QVERIFY(w.StopFlag);
    QCOMPARE(readFile(f.thumbnail(0)), picture(500));
    QCOMPARE(readFile(f.thumbnail(2)), picture(502));
    QVERIFY(!QFile::exists(f.thumbnail(10))); // the outer request wrote nothing after it was superseded
    verifyEnded(f);
}

void TestListRequests::singlePageRequest()
{
    MainWindowFixture f;
    TfMain &w = f.window();
    // VidSearch sends its URL as given, with no page parameter.
    const QString url = Rest + "youtube.videos.list_popular" + Dev + "&time_range=week";
    f.downloader.setBody(url, listAnswer("10", numberedVideos(0, 3, ThumbBase)));
    w.ListMode = 1;

    run([&] { w.VidSearch(url); });

    QCOMPARE(requests(f), QStringList{url});
    // VidSearch resets ListMode as Search does.
    QCOMPARE(w.ListMode, 0);
    QCOMPARE(slotTexts(w, 14), numbers(0, 3));
    // Total 10 with 3 videos gives the caption 10/2; StopFlag stays clear because 3 is below 10.
    QCOMPARE(w.pb->caption(), QStringLiteral("10/2 Video"));
    QVERIFY(!w.StopFlag);
    verifyEnded(f);
}

void TestListRequests::singlePagePendingStop()
{
    MainWindowFixture f;
    TfMain &w = f.window();
    const QString url = Rest + "youtube.videos.list_featured" + Dev;
    f.downloader.setBody(url, listAnswer("10", numberedVideos(0, 3, ThumbBase)));
    // Stop is set at the first message pass, before any video is listed.
    const ScopedProcessMessagesHook hook([&](int call) {
        if (call == 1)
            w.StopFlag = true;
    });

    run([&] { w.VidSearch(url); });

    QCOMPARE(w.lv->count(), 0);
    // The total is read before the stop takes effect: max 10, caption 10/0, no rows.
    QCOMPARE(w.pb->max(), 10);
    QCOMPARE(w.pb->caption(), QStringLiteral("10/0 Video"));
    QVERIFY(w.StopFlag);
    verifyEnded(f);
}

void TestListRequests::stopSeenOnceAnswerOpened_data()
{
    QTest::addColumn<bool>("paged");
    QTest::addColumn<int>("max");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("passes"); // messages processed

    // Search tests the flag as soon as the answer is open: nothing read, nothing processed.
    QTest::newRow("Search") << true << 7 << "before" << 0;
    // VidSearch has no such test: it reads the total and sees the stop before its first child.
    QTest::newRow("VidSearch") << false << 10 << "10/0 Video" << 4;
}

void TestListRequests::stopSeenOnceAnswerOpened()
{
    QFETCH(bool, paged);
    QFETCH(int, max);
    QFETCH(QString, caption);
    QFETCH(int, passes);

    MainWindowFixture f;
    TfMain &w = f.window();
    const QString url = paged ? byTag("rock") : Rest + "youtube.videos.list_featured" + Dev;
    const QString answerUrl = paged ? pagedUrl(url, 1) : url;
    f.downloader.setBody(answerUrl, listAnswer("10", numberedVideos(0, 3, ThumbBase)));
    // "Stop" arrives while the answer is on its way, after the request has cleared the flag.
    f.downloader.setOnDownload([&](const QString &downloaded) {
        if (downloaded == answerUrl)
            w.StopFlag = true;
    });
    // Earlier progress values, to show whether the request touched the progress item at all.
    w.pb->setMax(7);
    w.pb->setCaption(QStringLiteral("before"));
    int processed = 0;
    // processed ends as the number of the last pass, or 0 if there was none.
    const ScopedProcessMessagesHook hook([&](int call) { processed = call; });

    run([&] { paged ? w.Search(url) : w.VidSearch(url); });

    QCOMPARE(requests(f), QStringList{answerUrl});
    QCOMPARE(processed, passes);
    QCOMPARE(w.pb->max(), max);
    QCOMPARE(w.pb->caption(), caption);
    QCOMPARE(w.lv->count(), 0);
    QVERIFY(w.StopFlag);
    QVERIFY(f.boxes.boxes.isEmpty());
    verifyEnded(f);
}

void TestListRequests::closingWindowEndsRequest()
{
    MainWindowFixture f;
    TfMain &w = f.window();
    const QString url = byTag("rock");
    // 20 pages of 50 for a total of 1000, far more than is read.
    servePages(f.downloader, url, "1000", QList<int>(20, 50));
    w.show();
    bool closed = false;
    const ScopedProcessMessagesHook hook([&](int) {
        // Closes once at 10 listed videos; close() returns true when the window accepted closing.
        if (w.lv->count() == 10 && !closed)
            closed = w.close();
    });

    run([&] { w.Search(url); });

    QVERIFY(closed);
    QVERIFY(!w.isVisible());
    QCOMPARE(requests(f), QStringList{pagedUrl(url, 1)});
    QCOMPARE(f.downloader.urls().size(), 1 + 10); // not even the page's next thumbnail
    QCOMPARE(w.lv->count(), 10);
    QCOMPARE(w.pb->caption(), QStringLiteral("1000/9 Video")); // ended at once, as a superseded request does
    QVERIFY(w.StopFlag);
    QVERIFY(f.boxes.boxes.isEmpty());
    verifyEnded(f);
}

void TestListRequests::stopStepOvertaken_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("close"); // else a newer request starts during the stop step

    // Each command with a stop step, run once with the window closed during the step and once with
    // Featured started then.
    for (const char *command : {"btntagsearch", "btnrel", "btnuservideo", "dxBarButton23"}) {
        QTest::addRow("%s, window closed", command) << command << true;
        QTest::addRow("%s, newer request", command) << command << false;
    }
}

// A command whose stop step lets messages be processed starts nothing once the window has been closed there,
// or a newer request has started there: its request would page into a hidden window, or over the newer one.
void TestListRequests::stopStepOvertaken()
{
    QFETCH(QString, command);
    QFETCH(bool, close);

    MainWindowFixture f;
    TfMain &w = f.window();
    // Fills the boxes so every command passes its empty-box test and would send a request.
    fillBoxes(w);
    const QString featured = Rest + "youtube.videos.list_featured" + Dev;
    f.downloader.setBody(featured, listAnswer("1", numberedVideos(0, 1, ThumbBase)));
    w.show();
    const ScopedProcessMessagesHook hook([&](int pass) {
        // Acts at the first pass only, which falls inside the command's stop step.
        if (pass != 1)
            return;
        if (close)
            QVERIFY(w.close());
        else
            w.findChild<QAction *>("dxBarButton21")->trigger();
    });

    trigger(w, command);

    // When closed there is no request at all; when overtaken there is only Featured's, which lists
    // its one video.
    QCOMPARE(requests(f), close ? QStringList() : QStringList{featured});
    QCOMPARE(w.lv->count(), close ? 0 : 1);
    QVERIFY(f.boxes.boxes.isEmpty());
    verifyEnded(f);
}

void TestListRequests::clickShownBeforeTransfer_data()
{
    QTest::addColumn<qint64>("step");  // how far the frame clock moves at each reading
    // At each page's transfer: whether "Stop" and the caption were on screen then, and the caption.
    QTest::addColumn<QStringList>("seen");

    // The clock moves a whole frame at each reading, so each look finds a frame passed and paints.
    // Stop and the caption are on screen at both transfers.
    QTest::newRow("a frame has passed at every look") << qint64(platform::ui::FramePacer::frameMs())
                                                      << QStringList{"1 1 before", "1 1 60/49 Video"};
    // The caption "before" was painted before the search.
    QTest::newRow("painted within the frame") << qint64(0) << QStringList{"0 1 before", "0 0 60/49 Video"};
}

// A page's transfer blocks the window; the swap of "Search" for "Stop" and the progress caption must be on screen
// before it starts, or a slow service looks like a program that did not hear the click. A window painted within
// the frame is left to the transfer's wait, which paints it once it has lasted a frame; the fill's end paints the
// window whatever happened before.
void TestListRequests::clickShownBeforeTransfer()
{
    QFETCH(qint64, step);
    QFETCH(QStringList, seen);
    // Every reading of this clock advances it by step. It is in place before the window is built.
    const platform::ui::ManualFrameClock clock(step);
    MainWindowFixture f;
    TfMain &w = f.window();
    const QString url = byTag("rock");
    servePages(f.downloader, url, "60", {50, 10});
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QWidget *stopButton = w.btndur;
    QWidget *searchButton = w.btnsearch;
    QWidget *caption = w.pb;
    // Records each widget that receives a paint event; returning false lets the paint go on.
    struct PaintLog : QObject
    {
        QList<QWidget *> painted;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                painted.append(static_cast<QWidget *>(watched));
            return false;
        }
    } log;
    for (QWidget *button : {stopButton, searchButton})
        button->installEventFilter(&log);
    // Caption painting is seen through the progress item's child widgets.
    for (QWidget *child : caption->findChildren<QWidget *>())
        child->installEventFilter(&log);
    const auto captionPainted = [&] {
        return std::any_of(log.painted.cbegin(), log.painted.cend(),
                           [caption](QWidget *p) { return caption->isAncestorOf(p); });
    };
    QList<QString> seenAtTransfer; // per page: what had been painted, the caption then
    // At each page request, records whether Stop was painted and visible, whether the caption was
    // painted since the last transfer, and the caption text.
    f.downloader.setOnDownload([&](const QString &pageUrl) {
        if (!pageUrl.contains(QLatin1StringView("/api2_rest?")))
            return;
        const bool stopPainted = log.painted.contains(stopButton) && stopButton->isVisible();
        seenAtTransfer.append(QStringLiteral("%1 %2 %3").arg(stopPainted).arg(captionPainted()).arg(w.pb->caption()));
        // Cleared so each entry covers only the time since the previous transfer.
        log.painted.clear();
    });
    w.pb->setCaption("before");
    // Paints now, so the first transfer's record shows what the search itself painted.
    w.repaint(); // the window was just painted

    run([&] { w.Search(url); });

    QCOMPARE(seenAtTransfer, seen);
    QCOMPARE(w.lv->count(), 60);
    // The end: "Search" back in its place and the last caption, painted before the fill returned.
    QVERIFY(log.painted.contains(searchButton));
    QVERIFY(captionPainted());
}

void TestListRequests::childrenAndThumbnails_data()
{
    QTest::addColumn<bool>("searchThumbs");
    QTest::newRow("thumbnails on") << true;
    QTest::newRow("thumbnails off") << false;
}

void TestListRequests::childrenAndThumbnails()
{
    QFETCH(bool, searchThumbs);

    MainWindowFixture f;
    TfMain &w = f.window();
    w.SearchThumbs = searchThumbs;
    const QString url = byTag("mixed");
    // Only lowercase "video" children are numbered. vid0 is 0, the id-less one is 1, vid3 is 2 and
    // vid4 is 3. "Video" and "clip" take no number. gone.jpg is never served, and vid4's thumbnail
    // is a local file address.
    const QList<AnswerVideo> children{
        {"vid0", "video", ThumbBase + "a.jpg"},    {"vidX", "Video", ThumbBase + "x.jpg"},
        {"vidY", "clip", ThumbBase + "y.jpg"},     {"", "video", ThumbBase + "b.jpg"},
        {"vid3", "video", ThumbBase + "gone.jpg"}, {"vid4", "video", "file:///etc/hostname"}};
    f.downloader.setBody(pagedUrl(url, 1), listAnswer("4", children));
    f.downloader.setBody(ThumbBase + "a.jpg", picture(0));
    f.downloader.setBody(ThumbBase + "b.jpg", picture(1));
    // Stale files in thumbnails 0–5, to see which numbers are cleared or rewritten.
    for (int n = 0; n < 6; ++n)
        QVERIFY(writeFile(f.thumbnail(n), "old"));

    run([&] { w.Search(url); });

    QVERIFY(f.boxes.boxes.isEmpty());
    // Only numbered children with an id get a row, so the id-less video gets none.
    QCOMPARE(slotTexts(w, 12), (QStringList{"vid0", "vid3", "vid4"}));
    QCOMPARE(slotTexts(w, 14), (QStringList{"0", "2", "3"})); // the video without an id keeps its number
    QVERIFY(w.StopFlag);
    // Every download after the single page request is a thumbnail.
    const QStringList thumbnailsAsked = f.downloader.urls().mid(1);
    if (searchThumbs) {
        // The local file's address is never handed to the downloader.
        QCOMPARE(thumbnailsAsked, (QStringList{ThumbBase + "a.jpg", ThumbBase + "b.jpg", ThumbBase + "gone.jpg"}));
        QCOMPARE(readFile(f.thumbnail(0)), picture(0));
        QCOMPARE(readFile(f.thumbnail(1)), picture(1));
    } else {
        QVERIFY(thumbnailsAsked.isEmpty());
        QVERIFY(!QFile::exists(f.thumbnail(0)));
        QVERIFY(!QFile::exists(f.thumbnail(1)));
    }
    // A number whose picture did not arrive shows none rather than an older video's.
    QVERIFY(!QFile::exists(f.thumbnail(2)));
    // Number 3's local address was never downloaded, so its stale file is removed as well.
    QVERIFY(!QFile::exists(f.thumbnail(3)));
    // Only numbers 0–3 are in use, so thumbnail 4 keeps its stale content.
    QCOMPARE(readFile(f.thumbnail(4)), QByteArray("old"));
    verifyEnded(f);
}

void TestListRequests::commands_data()
{
    QTest::addColumn<QString>("command"); // the object name of the button or menu item
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("author");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("url"); // empty: no request at all

    // The category combo's first entry; with it a search goes by tag alone.
    const QString sel = "(Select Category)";
    const auto paged = [](const QString &url) { return pagedUrl(url, 1); };
    // The URL for a search with a category. "Music:10" gives category_id 10, while a typed
    // "Sports" gives Sp.
    const QString catTag = Rest + "youtube.videos.list_by_category_and_tag" + Dev + "&category_id=%1&tag=%2";
    // An empty search box sends nothing, while a single blank is sent, encoded as +.
    QTest::newRow("search, empty box") << "btnsearch" << sel << "" << "" << "" << "" << "";
    QTest::newRow("search, one blank") << "btnsearch" << sel << " " << "" << "" << "" << paged(byTag("+"));
    QTest::newRow("search, no category") << "btnsearch" << sel << "rock" << "" << "" << "" << paged(byTag("rock"));
    QTest::newRow("search, Music") << "btnsearch" << "Music:10" << "rock" << "" << "" << ""
                                   << paged(catTag.arg("10", "rock"));
    QTest::newRow("search, typed category") << "btnsearch" << "Sports" << "a b" << "" << "" << ""
                                            << paged(catTag.arg("Sp", "a+b"));
    QTest::newRow("search, blank category") << "btnsearch" << "  " << "x" << "" << "" << "" << paged(byTag("x"));
    // Non-ASCII text is UTF-8 percent-encoded, &, " and # are escaped, and blanks become +.
    QTest::newRow("search, outside text") << "btnsearch" << sel << QStringLiteral("\u00e7i\u00e7ek & \"x\" #1")
                                          << "" << "" << "" << paged(byTag("%C3%A7i%C3%A7ek+%26+%22x%22+%231"));
    // The tag's blanks are kept and sent as +.
    QTest::newRow("by tag") << "btntagsearch" << sel << "" << " music " << "" << "" << paged(byTag("+music+"));
    QTest::newRow("by tag, blank box") << "btntagsearch" << sel << "rock" << " \t" << "" << "" << "";
    QTest::newRow("related") << "btnrel" << sel << "" << QStringLiteral("\u0130z") << "" << ""
                             << paged(Rest + "youtube.videos.list_by_related" + Dev + "&tag=%C4%B0z");
    QTest::newRow("related, empty box") << "btnrel" << sel << "" << "" << "" << "" << "";
    // Author and user names go into the URL without encoding.
    QTest::newRow("author") << "btnuservideo" << sel << "" << "" << "a b" << "" << paged(byUser("a b"));
    // A blank author box sends nothing, even with a user set.
    QTest::newRow("author, blank box") << "btnuservideo" << sel << "" << "" << "  " << "bob" << "";
    QTest::newRow("uploaded") << "dxBarButton25" << sel << "" << "" << "" << "bob" << paged(byUser("bob"));
    // Uploaded Videos sends even with an empty user box, unlike Favorite Videos with a blank one.
    QTest::newRow("uploaded, empty box") << "dxBarButton25" << sel << "" << "" << "" << "" << paged(byUser(""));
    QTest::newRow("favorites") << "dxBarButton23" << sel << "" << "" << "" << "bob"
                               << Rest + "youtube.users.list_favorite_videos" + Dev + "&user=bob";
    QTest::newRow("favorites, blank box") << "dxBarButton23" << sel << "" << "" << "carl" << " " << "";
    // The popular lists differ only in time_range and are not paged.
    QTest::newRow("popular today") << "dxBarButton17" << sel << "" << "" << "" << ""
                                   << Rest + "youtube.videos.list_popular" + Dev + "&time_range=day";
    QTest::newRow("popular week") << "dxBarButton18" << sel << "" << "" << "" << ""
                                  << Rest + "youtube.videos.list_popular" + Dev + "&time_range=week";
    QTest::newRow("popular month") << "dxBarButton19" << sel << "" << "" << "" << ""
                                   << Rest + "youtube.videos.list_popular" + Dev + "&time_range=month";
    QTest::newRow("popular all") << "dxBarButton20" << sel << "" << "" << "" << ""
                                 << Rest + "youtube.videos.list_popular" + Dev + "&time_range=all";
    QTest::newRow("featured") << "dxBarButton21" << sel << "" << "" << "" << ""
                              << Rest + "youtube.videos.list_featured" + Dev;
}

void TestListRequests::commands()
{
    QFETCH(QString, command);
    QFETCH(QString, category);
    QFETCH(QString, search);
    QFETCH(QString, tag);
    QFETCH(QString, author);
    QFETCH(QString, user);
    QFETCH(QString, url);

    MainWindowFixture f;
    TfMain &w = f.window();
    w.cxcat->setText(category);
    w.cxsearch->setText(search);
    w.cxtag->setText(tag);
    w.cxauth->setText(author);
    w.cxuser->setText(user);
    w.StopFlag = true; // a command whose test fails leaves it as it was; a request clears it

    trigger(w, command);

    if (url.isEmpty()) {
        QVERIFY(f.downloader.urls().isEmpty());
        QVERIFY(f.boxes.boxes.isEmpty());
        QVERIFY(w.StopFlag);
    } else {
        QCOMPARE(f.downloader.urls(), QStringList{url}); // the recorder has no answer: the request fails
        QCOMPARE(f.boxes.errors(), QStringList{"Internet Connection Problem!"});
        QVERIFY(!w.StopFlag);
        verifyEnded(f);
    }
}

void TestListRequests::stopStepReadsBoxAgain()
{
    MainWindowFixture f;
    TfMain &w = f.window();
    w.cxtag->setText("old");
    // Queued, so it runs only when the click's stop step processes messages. The request then
    // carries "new", so the box is read after the step.
    QMetaObject::invokeMethod(&w, [&w] { w.cxtag->setText("new"); }, Qt::QueuedConnection);

    w.btntagsearch->click();

    QCOMPARE(f.downloader.urls(), QStringList{pagedUrl(byTag("new"), 1)});
    QVERIFY(!w.StopFlag);
}

void TestListRequests::stopStep_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("passes"); // 0: the command has no stop step

    // Each stop-step command passes through messages four times; Uploaded Videos and Search go
    // straight to their request.
    QTest::newRow("Search by Tag") << "btntagsearch" << 4;
    QTest::newRow("Find Related") << "btnrel" << 4;
    QTest::newRow("Authors Other Videos") << "btnuservideo" << 4;
    QTest::newRow("Favorite Videos") << "dxBarButton23" << 4;
    QTest::newRow("Uploaded Videos") << "dxBarButton25" << 0;
    QTest::newRow("Search") << "btnsearch" << 0;
}

void TestListRequests::stopStep()
{
    QFETCH(QString, command);
    QFETCH(int, passes);

    MainWindowFixture f;
    TfMain &w = f.window();
    fillBoxes(w);
    // A document that an interrupted request holds open, and a list it filled.
    QVERIFY(writeFile(f.appPath() + "open.xml", "<r><list/></r>"));
    // Opens the document and adds a row, as an interrupted request would leave them.
    w.xmldoc.setFileName(f.appPath() + "open.xml");
    w.xmldoc.setActive(true);
    w.lv->add();
    QList<bool> flagAtPass;
    QList<bool> openAtPass;
    // At each pass, records whether StopFlag is set and whether the document is still open.
    const ScopedProcessMessagesHook hook([&](int) {
        flagAtPass.append(w.StopFlag);
        openAtPass.append(w.xmldoc.active());
    });
    // The first thing that shows of the command's own request is the list being emptied: the step is over then.
    std::optional<bool> openWhenListEmptied;
    const auto emptied = [&] {
        if (!openWhenListEmptied)
            openWhenListEmptied = w.xmldoc.active();
    };
    QAbstractItemModel *model = w.lv->activeView()->model();
    // The list may be emptied by a reset or by removing rows; either one records the first moment.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, emptied);
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, emptied);

    trigger(w, command);

    // The request fails at its download (the recorder has no answer) and processes no messages of its own.
    QCOMPARE(f.boxes.errors(), QStringList{"Internet Connection Problem!"});
    // Throughout the step the flag stays set.
    QCOMPARE(flagAtPass, QList<bool>(passes, true));
    QCOMPARE(openAtPass, QList<bool>(passes, true)); // closed after the passes, not before
    QVERIFY(openWhenListEmptied.has_value());
    // A stop step closes the document before the new request empties the list. Without one, the
    // list is emptied while the document is still open.
    QCOMPARE(*openWhenListEmptied, passes == 0);
    QVERIFY(!w.StopFlag); // the command's request cleared it
    verifyEnded(f);
}

void TestListRequests::enterKey()
{
    MainWindowFixture f;
    TfMain &w = f.window();
    const QString url = byTag("rock");
    f.downloader.setBody(pagedUrl(url, 1), listAnswer("2", numberedVideos(0, 2, ThumbBase)));
    const QString popular = Rest + "youtube.videos.list_popular" + Dev + "&time_range=day";
    f.downloader.setBody(popular, listAnswer("10", numberedVideos(0, 2, ThumbBase)));
    w.cxsearch->setText("rock");
    // Counts only the rock search's page-1 requests.
    const auto searches = [&f] { return requests(f).count(pagedUrl(byTag("rock"), 1)); };

    QTest::keyClick(w.cxsearch, Qt::Key_Return); // clear flag: a search
    QCOMPARE(searches(), 1);
    QVERIFY(w.StopFlag); // its total was reached

    // With StopFlag set by the reached total, neither Return nor Enter searches.
    QTest::keyClick(w.cxsearch, Qt::Key_Return);
    QTest::keyClick(w.cxsearch, Qt::Key_Enter);
    QCOMPARE(searches(), 1);

    w.dxBarButton17->trigger(); // any request clears the flag; this one does not reach its total
    QVERIFY(!w.StopFlag);
    QTest::keyClick(w.cxsearch, Qt::Key_Enter, Qt::ShiftModifier); // the keypad's Enter, with Shift
    QCOMPARE(searches(), 2);

    // Stop sets the flag though no request runs, so Return is refused again.
    static_cast<QAbstractButton *>(w.btndur)->click(); // "Stop" while nothing runs
    QTest::keyClick(w.cxsearch, Qt::Key_Return);
    QCOMPARE(searches(), 2);
    static_cast<QAbstractButton *>(w.btnsearch)->click(); // "Search" itself works at any time
    QCOMPARE(searches(), 3);

    QTest::keyClick(w.cxsearch, Qt::Key_A); // other keys do nothing here
    // Three searches and the popular request make four.
    QCOMPARE(requests(f).size(), 4);
    QVERIFY(f.boxes.boxes.isEmpty());
}

void TestListRequests::typedComboTextGoesAsTyped_data()
{
    QTest::addColumn<QString>("combo");    // the object name of the combo typed into
    QTest::addColumn<QString>("typed");    // a "\n" at its end: Enter after it
    QTest::addColumn<QString>("command");  // the button clicked then
    QTest::addColumn<QString>("url");

    const QString catTag = Rest + "youtube.videos.list_by_category_and_tag" + Dev + "&category_id=%1&tag=rock";
    // The category id sent follows the typed text: Sports gives Sp, mus gives mu, "music:" gives
    // an empty id and "(Select" gives (S.
    QTest::newRow("a category's name") << "cxcat" << "Sports" << "btnsearch" << pagedUrl(catTag.arg("Sp"), 1);
    QTest::newRow("a category's start") << "cxcat" << "mus" << "btnsearch" << pagedUrl(catTag.arg("mu"), 1);
    QTest::newRow("a category without its id, Enter") << "cxcat" << "music:\n" << "btnsearch"
                                                      << pagedUrl(catTag.arg(""), 1);
    QTest::newRow("the start of the first entry, Enter") << "cxcat" << "(Select\n" << "btnsearch"
                                                         << pagedUrl(catTag.arg("(S"), 1);
    // A typed prefix or a different case is not completed to the tag entries music, video and
    // live.
    QTest::newRow("a tag's start") << "cxtag" << "vid" << "btntagsearch" << pagedUrl(byTag("vid"), 1);
    QTest::newRow("a tag in another case, Enter")
        << "cxtag" << "LIVE\n" << "btnrel" << pagedUrl(Rest + "youtube.videos.list_by_related" + Dev + "&tag=LIVE", 1);
}

// A text typed into the category or the tag combo is sent as typed, also when it begins like one of their
// entries.
void TestListRequests::typedComboTextGoesAsTyped()
{
    QFETCH(QString, combo);
    QFETCH(QString, typed);
    QFETCH(QString, command);
    QFETCH(QString, url);

    MainWindowFixture f;
    TfMain &w = f.window();
    // Entries the typed tags could be completed to.
    w.cxtag->appendItems({QStringLiteral("music"), QStringLiteral("video"), QStringLiteral("live")});
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // rock in the search box, the tag of every category search here.
    w.cxsearch->setFocus();
    QTest::keyClicks(w.cxsearch, QStringLiteral("rock"));

    auto *box = w.findChild<platform::ui::ComboBox *>(combo);
    box->setFocus();
    QVERIFY(box->hasFocus());
    QLineEdit *line = box->lineEdit();
    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);   // what it held goes with the first key typed
    const bool enter = typed.endsWith(u'\n');
    const QString text = enter ? typed.chopped(1) : typed;
    QTest::keyClicks(line, text);
    if (enter)
        QTest::keyClick(line, Qt::Key_Return);
    // The combo holds exactly what was typed before the click reads it.
    QCOMPARE(box->text(), text);
    QTest::mouseClick(w.findChild<QAbstractButton *>(command), Qt::LeftButton);

    QCOMPARE(requests(f), QStringList{url});   // the recorder has no answer: the request fails
    QCOMPARE(f.boxes.errors(), QStringList{"Internet Connection Problem!"});
}

QTEST_MAIN(TestListRequests)
#include "tst_client_service_list_requests.moc"
