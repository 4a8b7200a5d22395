#include "mainwindowfixture.h"
#include "startupwindows.h"

#include "client/service/answerfiles.h"
#include "client/service/thumbnailfile.h"
#include "platform/net/download/downloader.h"
#include "platform/ui/barbutton.h"
#include "platform/ui/combobox.h"
#include "platform/ui/dialogrecorder.h"
#include "platform/ui/grid/memtable.h"
#include "platform/ui/listview/listview.h"
#include "platform/ui/progressitem.h"
#include "platform/ui/loop/messageloop.h"
#include "platform/ui/textbox.h"
#include "platform/xml/xmldocument.h"
#include "standin/standinserver.h"
#include "tests/support/loopbackslack.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using platform::net::download::Status;

namespace {

// What the user asks for, each through its own command of the window.
enum class Request {
    ListPages,      // a search that pages through the list answers
    Thumbnails,     // the pictures fetched while that search lists
    Feeds,          // a feed list
    Comments,       // a video's details, then its comments
    Profile,        // a user's profile
    Friends,        // a user's friends on the Friend bar
    PlayerRedirect, // the player path a download asks first for the video's download value
    VideoFile,      // the video file itself
};

// Counts the turns of the event loop while a command runs, and the longest time it went without one. Each
// answer transfer blocks the thread by design, so a turn is owed between the steps of a command, never inside
// a transfer; the longest gap catches a command that sits out a time-out instead of noticing its end.
class LoopProbe
{
public:
    LoopProbe()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { turn(); });
        m_timer.start();
    }
    template <typename Command>
    void watch(const Command &command)
    {
        m_turns = 0;
        m_longestGapMs = 0;
        m_clock.start();
        m_last = 0;
        m_running = true;
        command();
        turn();
        m_running = false;
        --m_turns; // the closing mark is no turn of the loop
    }
    int turns() const { return m_turns; }
    qint64 longestGapMs() const { return m_longestGapMs; }

private:
    void turn()
    {
        if (!m_running)
            return;
        const qint64 now = m_clock.elapsed();
        m_longestGapMs = qMax(m_longestGapMs, now - m_last);
        m_last = now;
        ++m_turns;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    bool m_running = false;
    int m_turns = 0;
    qint64 m_last = 0;
    qint64 m_longestGapMs = 0;
};

QRegularExpression exactly(const QString &text)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(QRegularExpression::escape(text)));
}

QRegularExpression nothing()
{
    return QRegularExpression();
}

// The most of an answer's body the client keeps: a thumbnail's bound, none of the player path's redirect (the
// navigator goes on at its head), the XML bound of every other answer.
qint64 boundOf(const standin::RecordedRequest &request)
{
    if (request.path().startsWith("/thumb/"))
        return client::service::maxThumbnailBytes;
    if (request.path().startsWith("/v/"))
        return 0;
    return platform::xml::maxDocumentBytes;
}

constexpr int noFile = -2;
constexpr int whole = -1; // the whole result: every item, line or byte

// Far more than any fault here takes, far less than any time-out of the transfers.
constexpr qint64 freezeBoundMs = 5000;

} // namespace

Q_DECLARE_METATYPE(Request)

// Every kind of fault of the stand-in on every kind of request, each driven through the window's own command:
// the command ends in its message or its quiet outcome, leaves no answer file, keeps the event loop turning,
// and the same command works once the fault is gone.
class TestFaultMatrix : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void cell_data();
    void cell();

private:
    void listCatalogue();
    void run(Request request);
    int shown(Request request) const;
    int complete(Request request) const;
    void verifyNoAnswerFileLeft() const;
    QStringList programFiles() const { return QDir(f->appPath()).entryList(QDir::Files | QDir::Hidden); }
    QString savedPath() const { return m_folder->filePath(QStringLiteral("clip%1.flv").arg(m_downloads)); }

    std::unique_ptr<standin::StandinServer> server;
    std::unique_ptr<MainWindowFixture> f;
    std::unique_ptr<StartupWindows> windows;
    std::unique_ptr<platform::ui::ScopedDialogRecorder> dialogs;
    std::unique_ptr<QTemporaryDir> m_folder;
    QStringList m_programFiles; // before the command
    int m_commentsItem = -1;
    int m_downloads = 0;
    bool m_profileShown = false;
    bool m_downloadBusyAtReturn = false;
};

void TestFaultMatrix::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    server = std::make_unique<standin::StandinServer>();
    server->setCatalogue(120, 7);
    QVERIFY(server->start());
    f = std::make_unique<MainWindowFixture>(server->serviceHost(), MainWindowFixture::Downloads::Network,
                                            server->feedHost());
    windows = std::make_unique<StartupWindows>(f->window());
    dialogs = std::make_unique<platform::ui::ScopedDialogRecorder>();
    dialogs->onShowModal = [this](QDialog &) {
        m_profileShown = true;
        return 0;
    };
    f->window().Down1->setReconnectAfter(100);
    f->window().Down1->setTimeOut(3000);
    m_profileShown = false;
    m_downloads = 0;
    server->clearRequests();
}

void TestFaultMatrix::cleanup()
{
    dialogs.reset();
    windows.reset();
    f.reset();
    server.reset();
    m_folder.reset();
}

// The videos of the catalogue in the list, as a search would have left them, for the commands that act on the
// selected one.
void TestFaultMatrix::listCatalogue()
{
    TfMain &w = f->window();
    w.lv->clear();
    const auto catalogue = server->catalogue();
    m_commentsItem = -1;
    for (int i = 0; i < 8; ++i) {
        const standin::Video &source = catalogue->video(i);
        Video v;
        v.id = source.id;
        v.title = source.title;
        v.author = source.author;
        v.comment_count = QString::number(source.commentCount);
        v.No = QString::number(i);
        w.Vekle(v);
        if (m_commentsItem < 0 && source.commentCount >= 4)
            m_commentsItem = i;
    }
    QVERIFY(m_commentsItem >= 0);
}

void TestFaultMatrix::run(Request request)
{
    TfMain &w = f->window();
    switch (request) {
    case Request::ListPages:
    case Request::Thumbnails:
        w.cxsearch->setText(QStringLiteral(" ")); // no words: every video matches
        static_cast<QAbstractButton *>(w.btnsearch)->click();
        break;
    case Request::Feeds:
        w.dxBarButton7->trigger(); // Top Rated
        break;
    case Request::Comments:
        w.lv->setSelected(m_commentsItem);
        w.lvItemClick(w.lv, m_commentsItem);
        w.btncomment->click();
        break;
    case Request::Profile:
        w.dxBarButton22->trigger();
        break;
    case Request::Friends:
        w.dxBarButton24->trigger();
        break;
    case Request::PlayerRedirect:
    case Request::VideoFile:
        ++m_downloads;
        w.lv->setSelected(1);
        dialogs->fileAnswers.append(savedPath());
        w.btndown->click();
        m_downloadBusyAtReturn = w.Down1->isBusy();
        break;
    }
}

// How much of the result shows: the items listed, the thumbnails that are pictures, the window shown (1), the
// friend lines, the bytes saved under the chosen name (noFile when nothing is there).
int TestFaultMatrix::shown(Request request) const
{
    TfMain &w = f->window();
    switch (request) {
    case Request::ListPages:
    case Request::Feeds:
        return w.lv->count();
    case Request::Thumbnails: {
        int pictures = 0;
        for (int i = 0; i < w.lv->count(); ++i)
            pictures += QImage(f->thumbnail(i)).isNull() ? 0 : 1;
        return pictures;
    }
    case Request::Comments:
        return windows->comments.isVisible() && windows->comments.tcomment->recordCount() > 0 ? 1 : 0;
    case Request::Profile:
        return m_profileShown && !windows->user.cxname->text().isEmpty() ? 1 : 0;
    case Request::Friends:
        return int(w.cxFriend->items().size());
    case Request::PlayerRedirect:
    case Request::VideoFile: {
        QFile file(savedPath());
        return file.open(QIODevice::ReadOnly) ? int(file.readAll().size()) : noFile;
    }
    }
    return -1;
}

// What a command that met no fault shows.
int TestFaultMatrix::complete(Request request) const
{
    const auto catalogue = server->catalogue();
    switch (request) {
    case Request::ListPages:
    case Request::Thumbnails:
        return catalogue->size();
    case Request::Feeds:
        return int(catalogue->feed(QStringLiteral("top_rated"))->size());
    case Request::Friends:
        return int(catalogue->friends(catalogue->userIndex(f->window().cxuser->text())).size());
    case Request::PlayerRedirect:
    case Request::VideoFile:
        return int(catalogue->flv(1).size());
    case Request::Comments:
    case Request::Profile:
        return 1;
    }
    return -1;
}

// Neither an answer file nor a temporary file of one in the program folder, nothing but thumbnails in its
// "Temp" folder, both documents closed, the default cursor, "Search" back in its place; a download leaves at
// most the file it saved.
void TestFaultMatrix::verifyNoAnswerFileLeft() const
{
    for (const char *name : {answerfile::list, answerfile::rss, answerfile::profile, answerfile::comments})
        QVERIFY2(!QFile::exists(f->appPath() + QLatin1String(name)), name);
    QCOMPARE(programFiles(), m_programFiles);
    const QRegularExpression thumbnailName(QStringLiteral("^\\d+\\.jpg$"));
    for (const QString &name : QDir(f->appPath() + QStringLiteral("Temp")).entryList(QDir::Files | QDir::Hidden))
        QVERIFY2(thumbnailName.match(name).hasMatch(), qPrintable(name));
    f->verifyFirstDocumentFreed();
    f->verifySearchShown();
    QVERIFY(!f->window().XMLDoc2.active());
    const QStringList saved = QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden);
    QVERIFY2(saved.isEmpty() || saved == QStringList{QFileInfo(savedPath()).fileName()}, qPrintable(saved.join('|')));
}

// Cells left out, each for its reason:
//   thumbnails / malformed XML, deep nesting, bad total: a thumbnail is a picture, no XML answer
//   feeds / bad total: a feed carries no total
//   details and comments / bad total: the details answer carries no total
//   profile / bad total: the profile answer carries no total
//   friends / bad total: the friend list carries no total
//   player redirect / malformed XML, deep nesting, bad total: the navigator reads no body, only where it ends
//   video file / malformed XML, deep nesting, bad total: the video is no XML answer
//   video file / endless body, big body: a video has no size bound of the program's; it is saved as large as it is
void TestFaultMatrix::cell_data()
{
    QTest::addColumn<Request>("request");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QRegularExpression>("message"); // the one error box; an empty pattern: no box at all
    QTest::addColumn<int>("partial");                // what shows of the result after the fault (see shown()), or whole

    const QRegularExpression internet = exactly(QStringLiteral("Internet Connection Problem!"));
    const QRegularExpression parseError(
        QStringLiteral("^XML parse error at line \\d+, column \\d+: Premature end of document\\.$"));
    const QRegularExpression tooDeep = exactly(QStringLiteral("The XML document nests its elements more than 256 levels deep."));
    const QRegularExpression noValue = exactly(QStringLiteral("Download value not found."));

    // Page 1 arrives whole; the fault strikes page 2 of 3.
    const Request list = Request::ListPages;
    QTest::newRow("list pages / status 500") << list << "status:500@/api2_rest?page=2" << internet << 50;
    QTest::newRow("list pages / status 404") << list << "status:404@/api2_rest?page=2" << internet << 50;
    QTest::newRow("list pages / cut body") << list << "cut@/api2_rest?page=2" << internet << 50;
    QTest::newRow("list pages / slow body") << list << "slow:300@/api2_rest?page=2" << nothing() << whole;
    QTest::newRow("list pages / malformed XML") << list << "malformed@/api2_rest?page=2" << parseError << 50;
    QTest::newRow("list pages / empty body") << list << "empty@/api2_rest?page=2" << parseError << 50;
    QTest::newRow("list pages / close without answer") << list << "close@/api2_rest?page=2" << internet << 50;
    QTest::newRow("list pages / bad total") << list << "total:abc@/api2_rest?page=2"
                                            << exactly(QStringLiteral("'abc' is not a valid integer value.")) << 50;
    QTest::newRow("list pages / no total") << list << "nototal@/api2_rest?page=2" << nothing() << 50;
    QTest::newRow("list pages / deep nesting") << list << "deep@/api2_rest?page=2" << tooDeep << 50;
    QTest::newRow("list pages / endless body") << list << "endless@/api2_rest?page=2" << internet << 50;
    QTest::newRow("list pages / big body") << list << "big:1073741824@/api2_rest?page=2" << internet << 50;

    // A thumbnail that does not arrive leaves its item without a picture, and says nothing.
    const Request thumbs = Request::Thumbnails;
    QTest::newRow("thumbnails / status 500") << thumbs << "status:500@/thumb/*" << nothing() << 0;
    QTest::newRow("thumbnails / status 404") << thumbs << "status:404@/thumb/*" << nothing() << 0;
    QTest::newRow("thumbnails / cut body") << thumbs << "cut@/thumb/*" << nothing() << 0;
    QTest::newRow("thumbnails / slow body") << thumbs << "1*slow:300@/thumb/*" << nothing() << whole;
    QTest::newRow("thumbnails / empty body") << thumbs << "empty@/thumb/*" << nothing() << 0;
    QTest::newRow("thumbnails / close without answer") << thumbs << "close@/thumb/*" << nothing() << 0;
    QTest::newRow("thumbnails / endless body") << thumbs << "endless@/thumb/*" << nothing() << 0;
    QTest::newRow("thumbnails / big body") << thumbs << "big:1073741824@/thumb/*" << nothing() << 0;

    const Request feeds = Request::Feeds;
    QTest::newRow("feeds / status 500") << feeds << "status:500@/rss/*" << internet << 0;
    QTest::newRow("feeds / status 404") << feeds << "status:404@/rss/*" << internet << 0;
    QTest::newRow("feeds / cut body") << feeds << "cut@/rss/*" << internet << 0;
    QTest::newRow("feeds / slow body") << feeds << "slow:300@/rss/*" << nothing() << whole;
    QTest::newRow("feeds / malformed XML") << feeds << "malformed@/rss/*" << parseError << 0;
    QTest::newRow("feeds / empty body") << feeds << "empty@/rss/*" << parseError << 0;
    QTest::newRow("feeds / close without answer") << feeds << "close@/rss/*" << internet << 0;
    QTest::newRow("feeds / deep nesting") << feeds << "deep@/rss/*" << tooDeep << 0;
    QTest::newRow("feeds / endless body") << feeds << "endless@/rss/*" << internet << 0;
    QTest::newRow("feeds / big body") << feeds << "big:1073741824@/rss/*" << internet << 0;

    const Request comments = Request::Comments;
    QTest::newRow("details and comments / status 500") << comments << "status:500@/api2_rest" << internet << 0;
    QTest::newRow("details and comments / status 404") << comments << "status:404@/api2_rest" << internet << 0;
    QTest::newRow("details and comments / cut body") << comments << "cut@/api2_rest" << internet << 0;
    QTest::newRow("details and comments / slow body") << comments << "slow:300@/api2_rest" << nothing() << whole;
    QTest::newRow("details and comments / malformed XML") << comments << "malformed@/api2_rest" << parseError << 0;
    QTest::newRow("details and comments / empty body") << comments << "empty@/api2_rest" << parseError << 0;
    QTest::newRow("details and comments / close without answer") << comments << "close@/api2_rest" << internet << 0;
    QTest::newRow("details and comments / deep nesting") << comments << "deep@/api2_rest" << tooDeep << 0;
    QTest::newRow("details and comments / endless body") << comments << "endless@/api2_rest" << internet << 0;
    QTest::newRow("details and comments / big body") << comments << "big:1073741824@/api2_rest" << internet << 0;

    const Request profile = Request::Profile;
    QTest::newRow("profile / status 500") << profile << "status:500@/api2_rest" << internet << 0;
    QTest::newRow("profile / status 404") << profile << "status:404@/api2_rest" << internet << 0;
    QTest::newRow("profile / cut body") << profile << "cut@/api2_rest" << internet << 0;
    QTest::newRow("profile / slow body") << profile << "slow:300@/api2_rest" << nothing() << whole;
    QTest::newRow("profile / malformed XML") << profile << "malformed@/api2_rest" << parseError << 0;
    QTest::newRow("profile / empty body") << profile << "empty@/api2_rest" << parseError << 0;
    QTest::newRow("profile / close without answer") << profile << "close@/api2_rest" << internet << 0;
    QTest::newRow("profile / deep nesting") << profile << "deep@/api2_rest" << tooDeep << 0;
    QTest::newRow("profile / endless body") << profile << "endless@/api2_rest" << internet << 0;
    QTest::newRow("profile / big body") << profile << "big:1073741824@/api2_rest" << internet << 0;

    const Request friends = Request::Friends;
    QTest::newRow("friends / status 500") << friends << "status:500@/api2_rest" << internet << 0;
    QTest::newRow("friends / status 404") << friends << "status:404@/api2_rest" << internet << 0;
    QTest::newRow("friends / cut body") << friends << "cut@/api2_rest" << internet << 0;
    QTest::newRow("friends / slow body") << friends << "slow:300@/api2_rest" << nothing() << whole;
    QTest::newRow("friends / malformed XML") << friends << "malformed@/api2_rest" << parseError << 0;
    QTest::newRow("friends / empty body") << friends << "empty@/api2_rest" << parseError << 0;
    QTest::newRow("friends / close without answer") << friends << "close@/api2_rest" << internet << 0;
    QTest::newRow("friends / deep nesting") << friends << "deep@/api2_rest" << tooDeep << 0;
    QTest::newRow("friends / endless body") << friends << "endless@/api2_rest" << internet << 0;
    QTest::newRow("friends / big body") << friends << "big:1073741824@/api2_rest" << internet << 0;

    // An answer other than the redirect ends the navigation on the player path itself, which holds no value.
    // No answer at all fails the navigation with the network layer's reason.
    const Request player = Request::PlayerRedirect;
    const QRegularExpression closed = exactly(QStringLiteral("Connection closed."));
    QTest::newRow("player redirect / status 500") << player << "status:500@/v/*" << noValue << noFile;
    QTest::newRow("player redirect / status 404") << player << "status:404@/v/*" << noValue << noFile;
    // A redirect whose head came whole holds all the navigation needs.
    QTest::newRow("player redirect / cut body") << player << "cut@/v/*" << nothing() << whole;
    QTest::newRow("player redirect / slow body") << player << "slow:300@/v/*" << nothing() << whole;
    QTest::newRow("player redirect / empty body") << player << "empty@/v/*" << noValue << noFile;
    QTest::newRow("player redirect / close without answer") << player << "close@/v/*" << closed << noFile;
    QTest::newRow("player redirect / endless body") << player << "endless@/v/*" << nothing() << whole;
    QTest::newRow("player redirect / big body") << player << "big:1073741824@/v/*" << nothing() << whole;

    // The downloader tells its end on its bar, never in a box; a try cut off or left unanswered is made again
    // (twice here: unlimited, it would resume until its tries run out), and an empty answer is saved as served.
    const Request video = Request::VideoFile;
    QTest::newRow("video file / status 500") << video << "status:500@/get_video" << nothing() << noFile;
    QTest::newRow("video file / status 404") << video << "status:404@/get_video" << nothing() << noFile;
    QTest::newRow("video file / cut body") << video << "2*cut@/get_video" << nothing() << whole;
    QTest::newRow("video file / slow body") << video << "slow:300@/get_video" << nothing() << whole;
    QTest::newRow("video file / empty body") << video << "empty@/get_video" << nothing() << 0;
    QTest::newRow("video file / close without answer") << video << "2*close@/get_video" << nothing() << whole;
}

void TestFaultMatrix::cell()
{
    QFETCH(Request, request);
    QFETCH(QString, fault);
    QFETCH(QRegularExpression, message);
    QFETCH(int, partial);
    TfMain &w = f->window();
    listCatalogue();
    m_programFiles = programFiles();
    const bool downloads = request == Request::PlayerRedirect || request == Request::VideoFile;
    const auto finishes = [&] {
        return !downloads
               || platform::ui::loop::processMessagesUntil([&w] { return !w.Down1->isBusy(); }, 20000);
    };

    QString parseError;
    const auto rule = standin::FaultRule::parse(fault, &parseError);
    QVERIFY2(rule, qPrintable(parseError));
    server->addFault(*rule);

    LoopProbe probe;
    probe.watch([&] { run(request); });
    QVERIFY(finishes());

    // (1) exactly its message, or none, and what shows of the result.
    const QStringList errors = f->boxes.errors();
    if (message.pattern().isEmpty()) {
        QVERIFY2(f->boxes.boxes.isEmpty(), qPrintable(errors.join('|')));
    } else {
        QCOMPARE(errors.size(), 1);
        QVERIFY2(message.match(errors[0]).hasMatch(), qPrintable(errors[0]));
        QCOMPARE(f->boxes.boxes.size(), 1);
    }
    QCOMPARE(shown(request), partial == whole ? complete(request) : partial);
    if (downloads && shown(request) == complete(request)) {
        QFile file(savedPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll() == server->catalogue()->flv(1));
    }
    if (request == Request::Thumbnails)
        QCOMPARE(w.lv->count(), complete(request)); // the list itself is whole
    if (rule->kind == standin::FaultKind::NoTotal)
        QCOMPARE(w.pb->caption(), QStringLiteral("No Video Found"));
    if (request == Request::VideoFile)
        QCOMPARE(w.Down1->status(), partial == noFile ? Status::Failed : Status::Success);

    // (2) no answer file left behind
    verifyNoAnswerFileLeft();
    // (2a) a body past its bound ended its transfer there: the server sent no more than the bound and what the
    // loopback's buffers took in
    if (rule->kind == standin::FaultKind::EndlessBody || rule->kind == standin::FaultKind::BigBody) {
        for (const standin::RecordedRequest &served : server->requests())
            QVERIFY2(served.bodyBytesSent < boundOf(served) + testsupport::loopbackSlackBytes,
                     qPrintable(QStringLiteral("%1: %2").arg(QString::fromUtf8(served.target)).arg(served.bodyBytesSent)));
    }

    // (3) the event loop kept turning
    QVERIFY2(probe.longestGapMs() < freezeBoundMs, qPrintable(QString::number(probe.longestGapMs())));
    // A feed or the friends turn the loop only once their answer is read, and the comments never do (nothing may
    // overtake them); every other command turns it before or between its transfers.
    const bool read = message.pattern().isEmpty();
    if (request != Request::Comments && (read || (request != Request::Feeds && request != Request::Friends)))
        QVERIFY2(probe.turns() > 0, qPrintable(QString::number(probe.turns())));
    if (request == Request::VideoFile)
        QVERIFY(m_downloadBusyAtReturn); // the transfer runs after the command has returned

    // (4) the same command works once the fault is gone
    server->clearFaults();
    f->boxes.boxes.clear();
    windows->comments.hide();
    m_profileShown = false;
    windows->user.cxname->setText(QString());
    QFile::remove(savedPath());
    listCatalogue();
    run(request);
    QVERIFY(finishes());
    QVERIFY2(f->boxes.boxes.isEmpty(), qPrintable(f->boxes.errors().join('|')));
    QCOMPARE(shown(request), complete(request));
    verifyNoAnswerFileLeft();
}

QTEST_MAIN(TestFaultMatrix)
#include "tst_client_service_fault_matrix.moc"
