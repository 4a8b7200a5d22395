/*
 * Drives the main window's comments button against recorded details answers and checks the
 * comments window. It looks at the grid rows, the three recording boxes, the window's visibility,
 * the error boxes and the clean-up after each request. Every test builds a fresh main window with
 * the start-up windows installed, gives the recorder a body for the current video's details URL,
 * clicks the button and inspects the results. init and cleanup set fixed date formats around each
 * test. main runs everything in a zone away from UTC, so the shown dates prove how seconds become
 * dates.
 */
#include "mainwindowfixture.h"
#include "startupwindows.h"
#include "windowanswers.h"

#include "platform/text/localeformats.h"
#include "platform/ui/grid/gridview.h"
#include "platform/ui/grid/memtable.h"
#include "platform/ui/grid/tablemodel.h"
#include "platform/ui/loop/screencursor.h"

#include <QApplication>
#include <QBrush>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace windowanswers;

namespace {

// The video id is appended last and escaped like any URL value.
const QString DetailsUrl =
    QStringLiteral("http://svc.test/api2_rest?method=youtube.videos.get_details&dev_id=ABCDEFGHIJ1&video_id=");
// The current video before any item is clicked.
const QString StartVideo = QStringLiteral("kL1p0raV1d0");

// Body serves a recorded answer, Fails leaves the recorder without one so the download fails, and
// NoFile reports success without writing a file.
enum class Delivery { Body, Fails, NoFile };

// The comments as the grid's data source shows them: "author|date|text", oldest first.
QStringList shownComments(const windows::TfComment &window)
{
    // Fields are found by name through the table, so the model's column order does not matter.
    const platform::ui::grid::TableModel &model = *window.dsComment;
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (const char *field : {"Author", "AddDate", "Text"})
            cells << model.data(model.index(row, window.tcomment->fieldIndex(QString::fromLatin1(field)))).toString();
        rows << cells.join(u'|');
    }
    return rows;
}

// The recording date, country and location boxes, in that order.
QStringList recording(const windows::TfComment &window)
{
    return {window.cxdate->text(), window.cxcountry->text(), window.cxlocation->text()};
}

} // namespace

// The comments request and its window: what reaches the grid and the three boxes, in which order, and what a
// failure, a stop and a second request leave behind.
class TestComments : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void runsInAShiftedZone();
    void commentsFixture();
    void requestUrl_data();
    void requestUrl();
    void times_data();
    void times();
    void authorCut_data();
    void authorCut();
    void nothingToList_data();
    void nothingToList();
    void failures_data();
    void failures();
    void stopAfterFirstRow();
    void secondRequestStartsEmpty();

private:
    static void askComments(TfMain &w) { w.btncomment->click(); }
    // What every comments request leaves: no comments.xml, the second document closed, the default
    // cursor.
    static void verifyEnded(MainWindowFixture &f)
    {
        QVERIFY(!QFile::exists(f.appPath() + "comments.xml"));
        QVERIFY(!f.window().XMLDoc2.active());
        QCOMPARE(platform::ui::loop::screenCursor(), platform::ui::loop::ScreenCursor::Default);
    }

    std::unique_ptr<platform::text::ScopedLocaleFormats> m_formats;
};

void TestComments::init()
{
    // The C locale with ISO dates and 24-hour times keeps shown dates independent of the machine;
    // each test gets a fresh set, and cleanup drops it.
    m_formats = std::make_unique<platform::text::ScopedLocaleFormats>(platform::text::LocaleFormats{
        QLocale::c(), QStringLiteral("yyyy-MM-dd"), QStringLiteral("HH:mm:ss"), QStringLiteral(":")});
}

void TestComments::cleanup()
{
    m_formats.reset();
}

// Second zero reads as midnight in local time only in a zone at UTC; the failure message names the
// zone in use.
void TestComments::runsInAShiftedZone()
{
    // Without a shift the date tests could not tell a converted date from one taken as it is.
    QVERIFY2(QDateTime::fromSecsSinceEpoch(0).time() != QTime(0, 0),
             qPrintable(QStringLiteral("TZ=%1").arg(qEnvironmentVariable("TZ"))));
}

void TestComments::commentsFixture()
{
    MainWindowFixture f;
    TfMain &w = f.window();
    StartupWindows windows(w);
    f.downloader.setBody(DetailsUrl + StartVideo, windowanswers::commentsFixture());
    w.StopFlag = true;   // a stop that no request has seen yet
    QVERIFY(windows.comments.isHidden());

    askComments(w);

    QVERIFY2(f.boxes.boxes.isEmpty(), qPrintable(f.boxes.errors().join('|')));
    QCOMPARE(f.downloader.urls(), QStringList{DetailsUrl + StartVideo});
    QCOMPARE(f.downloader.fileNames(), QStringList{f.appPath() + "comments.xml"});
    // The oldest first, whatever the answer's order; "Comment" is no comment.
    QCOMPARE(shownComments(windows.comments),
             (QStringList{"early|1970-01-01 00:00:00|first", "late|2006-06-11 04:26:40|second"}));
    // The boxes take the answer's recording date, country and location as text.
    QCOMPARE(recording(windows.comments), (QStringList{"2006-05-01", "TR", "Kadikoy"}));
    QVERIFY(windows.comments.isVisible());
    // Starting the request cleared the earlier stop.
    QVERIFY(!w.StopFlag);
    verifyEnded(f);

    // Two lines a comment: the author and the date, then the text across the band; the first record shaded.
    const platform::ui::grid::LineModel &lines = *windows.comments.cxGrid1->lines();
    // Two comments make four lines.
    QCOMPARE(lines.rowCount(), 4);
    QCOMPARE(lines.data(lines.index(0, 0)).toString(), QStringLiteral("early"));
    QCOMPARE(lines.data(lines.index(0, 1)).toString(), QStringLiteral("1970-01-01 00:00:00"));
    QCOMPARE(lines.data(lines.index(1, 0)).toString(), QStringLiteral("first"));
    QCOMPARE(lines.data(lines.index(2, 0)).toString(), QStringLiteral("late"));
    QCOMPARE(windows.comments.cxGrid1->columnSpan(1, 0), 2);
    QCOMPARE(lines.data(lines.index(0, 0), Qt::BackgroundRole).value<QBrush>().color(), QColor(234, 242, 251));
    QCOMPARE(lines.data(lines.index(1, 0), Qt::BackgroundRole).value<QBrush>().color(), QColor(234, 242, 251));
    QVERIFY(!lines.data(lines.index(2, 0), Qt::BackgroundRole).isValid());
}

void TestComments::requestUrl_data()
{
    QTest::addColumn<QString>("video");   // null: the one start-up sets
    QTest::addColumn<QString>("sent");

    QTest::newRow("before any click") << QString() << StartVideo;
    QTest::newRow("a clicked video") << "AAAAAAAAAAA" << "AAAAAAAAAAA";
    QTest::newRow("blanks kept") << " a b " << " a b ";
    QTest::newRow("empty") << "" << "";
    // "&" and "#" in the id are escaped, so they cannot start a key or a fragment.
    QTest::newRow("no key of its own") << "a&b=c#d" << "a%26b=c%23d";
}

void TestComments::requestUrl()
{
    QFETCH(QString, video);
    QFETCH(QString, sent);

    MainWindowFixture f;
    TfMain &w = f.window();
    StartupWindows windows(w);
    if (!video.isNull())
        w.CurrentVid = video;

    askComments(w);

    QCOMPARE(f.downloader.urls(), QStringList{DetailsUrl + sent});
    QCOMPARE(f.boxes.errors(), QStringList{"Internet Connection Problem!"}); // the recorder has no answer
    QVERIFY(windows.comments.isHidden());
    verifyEnded(f);
}

// Seconds are shown in UTC: 1135987200 is 13148 days of 86400 seconds, which lands on 2005-12-31
// at midnight, and 2147483647 is the largest 32-bit value. Empty or non-numeric text, or one past
// that value, gives an error box ending with a period.
void TestComments::times_data()
{
    QTest::addColumn<QByteArray>("time");
    QTest::addColumn<QString>("shown");   // the date the grid shows, or the error box's text

    QTest::newRow("zero") << QByteArray("0") << "1970-01-01 00:00:00";
    QTest::newRow("a winter date") << QByteArray("1135987200") << "2005-12-31 00:00:00";
    QTest::newRow("a day before") << QByteArray("-86400") << "1969-12-31 00:00:00";
    QTest::newRow("largest") << QByteArray("2147483647") << "2038-01-19 03:14:07";
    QTest::newRow("empty") << QByteArray("") << "'' is not a valid integer value.";
    QTest::newRow("not a number") << QByteArray("abc") << "'abc' is not a valid integer value.";
    QTest::newRow("out of range") << QByteArray("2147483648") << "'2147483648' is not a valid integer value.";
}

// The comment under test comes after one that lists fine and before one that never gets read.
void TestComments::times()
{
    QFETCH(QByteArray, time);
    QFETCH(QString, shown);
    // Every expected error text starts with the rejected value in quotes, which tells the error
    // rows apart.
    const bool fails = shown.startsWith(u'\'');

    MainWindowFixture f;
    TfMain &w = f.window();
    StartupWindows windows(w);
    f.downloader.setBody(DetailsUrl + StartVideo,
                         details("<recording_date>d</recording_date><recording_country>c</recording_country>"
                                 "<recording_location>l</recording_location><comment_list>"
                                 + comment("before", "kept", "1200000000") + comment("this", "t", time)
                                 + comment("after", "a", "1300000000") + "</comment_list>"));
    // Counts row insertions, showing how many comments reached the grid one by one.
    QSignalSpy inserted(windows.comments.dsComment, &QAbstractItemModel::rowsInserted);

    askComments(w);

    const QString before = QStringLiteral("before|2008-01-10 21:20:00|kept");
    QCOMPARE(recording(windows.comments), (QStringList{"d", "c", "l"}));
    verifyEnded(f);
    if (fails) {
        QCOMPARE(f.boxes.errors(), QStringList{shown});
        // Nothing of the comment that failed shows, and the one before it stays; this request shows no window.
        QCOMPARE(shownComments(windows.comments), QStringList{before});
        // A single insertion: the comment after the failing one was never read.
        QCOMPARE(inserted.count(), 1);
        QVERIFY(windows.comments.isHidden());
        return;
    }
    QVERIFY(f.boxes.boxes.isEmpty());
    // Only that the tested date is among the three rows is checked here, not their order.
    QCOMPARE(shownComments(windows.comments).size(), 3);
    QVERIFY(shownComments(windows.comments).contains(QStringLiteral("this|%1|t").arg(shown)));
    QVERIFY(windows.comments.isVisible());
}

void TestComments::authorCut_data()
{
    QTest::addColumn<QString>("author");
    QTest::addColumn<QString>("shown");

    // Authors are cut to 50 characters, a letter outside ASCII counting as one; the comment text
    // is never cut.
    const QString fifty(50, u'a');
    QTest::newRow("fifty") << fifty << fifty;
    QTest::newRow("fifty-one") << fifty + u'b' << fifty;
    QTest::newRow("Turkish letters") << QString(60, QChar(0x011F)) << QString(50, QChar(0x011F));
    QTest::newRow("markup stays text") << QStringLiteral("<b>bold</b>") << QStringLiteral("<b>bold</b>");
}

void TestComments::authorCut()
{
    QFETCH(QString, author);
    QFETCH(QString, shown);

    MainWindowFixture f;
    TfMain &w = f.window();
    StartupWindows windows(w);
    const QString longText = QString(300, u't');
    // The author is escaped for XML before it goes into the answer, so markup in it arrives as
    // plain text.
    f.downloader.setBody(DetailsUrl + StartVideo,
                         details("<comment_list>" + comment(author.toHtmlEscaped().toUtf8(), longText.toUtf8(), "0")
                                 + "</comment_list>"));

    askComments(w);

    QVERIFY(f.boxes.boxes.isEmpty());
    QCOMPARE(shownComments(windows.comments), QStringList{shown + "|1970-01-01 00:00:00|" + longText});
}

void TestComments::nothingToList_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QStringList>("recording");

    // The boxes are rewritten from the answer, and a missing element empties its box.
    const QStringList empty{"", "", ""};
    QTest::newRow("no comment list") << details("<recording_country>TR</recording_country>")
                                     << QStringList{"", "TR", ""};
    QTest::newRow("an empty list") << details("<comment_list/>") << empty;
    QTest::newRow("only other children") << details("<comment_list><Comment/><reply/></comment_list>") << empty;
    QTest::newRow("none of the elements") << details("<title>t</title>") << empty;
    // An error answer from the service gives no error box; it reads as an answer with nothing in
    // it.
    QTest::newRow("the service's error") << errorAnswer() << empty;
}

// Such an answer still shows the window, with an empty grid; the boxes say what the answer says.
void TestComments::nothingToList()
{
    QFETCH(QByteArray, answer);
    QFETCH(QStringList, recording);

    MainWindowFixture f;
    TfMain &w = f.window();
    StartupWindows windows(w);
    // A value the answer must overwrite, so a box left untouched would show.
    windows.comments.cxdate->setText("old");

    f.downloader.setBody(DetailsUrl + StartVideo, answer);
    askComments(w);

    QVERIFY(f.boxes.boxes.isEmpty());
    QCOMPARE(shownComments(windows.comments), QStringList());
    QCOMPARE(::recording(windows.comments), recording);
    QVERIFY(windows.comments.isVisible());
    verifyEnded(f);
}

// A row's recording is what the boxes hold after the failing request. Every row but the last keeps
// the first request's values.
void TestComments::failures_data()
{
    QTest::addColumn<Delivery>("delivery");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");           // "*": any one
    QTest::addColumn<QStringList>("recording");   // what the boxes hold afterwards

    const QStringList first{"2006-05-01", "TR", "Kadikoy"};
    QTest::newRow("download fails") << Delivery::Fails << QByteArray() << "Internet Connection Problem!" << first;
    QTest::newRow("answer file missing") << Delivery::NoFile << QByteArray() << "*headlines* file Error?!" << first;
    QTest::newRow("cut") << Delivery::Body << QByteArray("<ut_response><video_details><comment_list><comment>")
                         << "*" << first;
    QTest::newRow("root without child") << Delivery::Body << QByteArray("<ut_response/>")
                                        << "List index out of bounds (0)" << first;
    // The boxes are written one by one: the location before the country fails.
    QTest::newRow("markup in the country")
        << Delivery::Body << details("<recording_location>new</recording_location><recording_country>T<b/>R</recording_country>")
        << "Element does not contain a single text node." << QStringList{"2006-05-01", "TR", "new"};
}

// A request that fails after another one filled the window: the grid is empty, the window stays as it was.
void TestComments::failures()
{
    QFETCH(Delivery, delivery);
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    QFETCH(QStringList, recording);

    MainWindowFixture f;
    TfMain &w = f.window();
    StartupWindows windows(w);
    f.downloader.setBody(DetailsUrl + StartVideo, windowanswers::commentsFixture());
    askComments(w);
    QCOMPARE(shownComments(windows.comments).size(), 2);

    // A new id, so the second request asks for its own URL; only Body rows give the recorder an
    // answer for it.
    w.CurrentVid = QStringLiteral("BBBBBBBBBBB");
    if (delivery == Delivery::Body)
        f.downloader.setBody(DetailsUrl + w.CurrentVid, body);
    // Set on every row, so only the NoFile row skips writing.
    f.downloader.setSucceedWithoutWriting(delivery == Delivery::NoFile);
    askComments(w);

    // Exactly one error box, the first request having added none.
    QCOMPARE(f.boxes.errors().size(), 1);
    if (error != u"*")
        QCOMPARE(f.boxes.errors().first(), error);
    // The grid was emptied when the second request started, so none of the first request's rows
    // remain.
    QCOMPARE(shownComments(windows.comments), QStringList());
    QCOMPARE(::recording(windows.comments), recording);
    QVERIFY(windows.comments.isVisible());
    verifyEnded(f);
}

void TestComments::stopAfterFirstRow()
{
    MainWindowFixture f;
    TfMain &w = f.window();
    StartupWindows windows(w);
    f.downloader.setBody(DetailsUrl + StartVideo,
                         details("<comment_list>" + comment("a", "1", "30") + comment("b", "2", "20")
                                 + comment("c", "3", "10") + "</comment_list>"));
    // Pressing stop on the first inserted row sets the stop flag mid-loop, so the loop ends before
    // the second comment.
    connect(windows.comments.dsComment, &QAbstractItemModel::rowsInserted, &w, [&] { w.btndurClick(nullptr); });

    askComments(w);

    QVERIFY(f.boxes.boxes.isEmpty());
    // The shown comment is the answer's first, though it is the newest of the three.
    QCOMPARE(shownComments(windows.comments), QStringList{"a|1970-01-01 00:00:30|1"});
    QVERIFY(windows.comments.isVisible());
    QVERIFY(w.StopFlag);   // nothing but the next request clears it
    verifyEnded(f);
}

void TestComments::secondRequestStartsEmpty()
{
    MainWindowFixture f;
    TfMain &w = f.window();
    StartupWindows windows(w);
    f.downloader.setBody(DetailsUrl + StartVideo, windowanswers::commentsFixture());
    f.downloader.setBody(DetailsUrl + "BBBBBBBBBBB",
                         details("<recording_date>2007</recording_date><comment_list>" + comment("b", "only", "5")
                                 + "</comment_list>"));
    askComments(w);
    QCOMPARE(shownComments(windows.comments).size(), 2);

    w.CurrentVid = QStringLiteral("BBBBBBBBBBB");
    // The second request must reset the grid's model exactly once.
    QSignalSpy reset(windows.comments.dsComment, &QAbstractItemModel::modelReset);
    // The grid is empty before the answer arrives.
    int rowsWhileDownloading = -1;
    // Runs during the download, so it sees the grid before any of the answer is read.
    f.downloader.setOnDownload([&](const QString &) { rowsWhileDownloading = windows.comments.dsComment->rowCount(); });
    askComments(w);

    QVERIFY(f.boxes.boxes.isEmpty());
    QCOMPARE(rowsWhileDownloading, 0);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(shownComments(windows.comments), QStringList{"b|1970-01-01 00:00:05|only"});
    // Boxes the second answer lacks are emptied, not kept from the first.
    QCOMPARE(recording(windows.comments), (QStringList{"2007", "", ""}));
    verifyEnded(f);
}

// TZ is set before the application starts, so local time follows it for the whole run. A full
// QApplication is used because the tests build real windows.
int main(int argc, char *argv[])
{
    // A zone far from UTC, with a part of an hour in its offset, unless the run names its own.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", QByteArrayLiteral("Asia/Kathmandu"));
    QApplication application(argc, argv);
    TestComments test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_client_service_comments.moc"
