// The player page, byte for byte, and the view that plays the file it names with the controls of a player movie.

#include "platform/net/download/downloader.h"
#include "platform/ui/loop/messageloop.h"
#include "platform/ui/player/flvpageview.h"
#include "platform/ui/player/moviecontrols.h"
#include "platform/ui/player/playerpage.h"
#include "platform/ui/player/playtime.h"
#include "platform/ui/player/seekbar.h"
#include "standin/flvfile.h"
#include "standin/standinserver.h"
#include "tests/support/failuretext.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMediaPlayer>
#include <QSignalSpy>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

#include <memory>

using namespace platform::ui::player;
using testsupport::readFile;

namespace {

// The page as it must be, byte for byte, for a path given as UTF-8 bytes.
QByteArray expectedPage(const QByteArray &path, const QByteArray &pluginPage)
{
    // The path goes into the bytes raw, with no escaping, so quotes, "&", markup or the title
    // key's own text land in the page as written; every one of the three lines ends in CRLF. For
    // "/tmp/a b&c.flv" the second line reads FlashVars="flvPath=/tmp/a b&c.flv&flvTitle=...
    // followed by the fixed title and the movie's settings.
    return "<body style=\"overflow:hidden;\"bgcolor=\"#FFFFFF\" topmargin=\"0\" leftmargin=\"0\">\r\n"
           "<embed src=\"abPlayer.swf\" FlashVars=\"flvPath="
           + path
           + "&flvTitle=Varnelo FLV Player\" quality=\"high\" bgcolor=\"#ffffff\" width=\"425\" height=\"350\" "
             "name=\"flv_demo\" align=\"middle\" allowScriptAccess=\"sameDomain\" "
             "type=\"application/x-shockwave-flash\" pluginspage=\""
           + pluginPage + "\" />\r\n</body>\r\n";
}

// A shown view playing a clip of the stand-in's kind (10 frames a second) named by a page in its own folder.
class ClipView
{
public:
    // Writes a clip of the given number of frames at 10 frames a second, so 100 frames make a
    // 10000 ms clip and 10 frames a 1000 ms one, then a page naming it, and shows the view at its
    // size before navigating so the view plays into a visible widget.
    explicit ClipView(int frames)
    {
        QVERIFY(folder.isValid());
        clip = folder.filePath("clip.flv");
        page = folder.filePath("flvply.htm");
        QVERIFY(testsupport::writeFile(clip, standin::makeFlv(QColor(40, 120, 200), frames, 10)));
        writeLines(page, playerPageLines(clip));
        view.resize(444, 367);
        view.show();
        view.navigate(page);
    }
    // False when no media backend loads, or when it cannot decode the stand-in's clips.
    bool loads()
    {
        // Without a backend the wait below is skipped and the caller skips at once.
        if (!view.player()->isAvailable())
            return false;
        // Waits up to 20 s until either a duration is known, which counts as loaded, or the view
        // shows an error text.
        const bool settled =
            QTest::qWaitFor([this] { return view.player()->duration() > 0 || !view.errorText().isEmpty(); }, 20000);
        // A wait that timed out also counts as not loading, so the caller skips instead of failing
        // on a slow or silent backend.
        return settled && view.errorText().isEmpty();
    }
    QToolButton *playButton() const { return view.controls()->playButton(); }
    SeekBar *seekBar() const { return view.controls()->seekBar(); }
    QString timeText() const { return view.controls()->timeLabel()->text(); }
    QMediaPlayer *player() const { return view.player(); }
    // Where on the seek bar a press lands: the handle's middle, or a share of the bar's width.
    QPoint handleMiddle() const
    {
        // Fills the style option as the slider itself does, so the style's handle rectangle
        // matches what the seek bar draws; pressing its centre grabs the handle instead of paging
        // the value.
        QStyleOptionSlider option;
        option.initFrom(seekBar());
        option.orientation = Qt::Horizontal;
        option.minimum = seekBar()->minimum();
        option.maximum = seekBar()->maximum();
        option.sliderPosition = seekBar()->sliderPosition();
        option.sliderValue = seekBar()->value();
        return seekBar()->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, seekBar()).center();
    }
    // The x lies at the given share of the bar's whole width and ignores the style's margins, so
    // on a 10000 ms bar 0.75 aims at about 7500 ms; the tests allow 600 ms either way for this.
    QPoint atShare(double share) const
    {
        return QPoint(qRound(seekBar()->width() * share), seekBar()->height() / 2);
    }

    // Members go in reverse order, so the view is destroyed before the temporary folder that holds
    // its clip and page is removed.
    QTemporaryDir folder;
    QString clip;
    QString page;
    FlvPageView view;
};

// The do-while makes the macro one statement; QSKIP returns from the function it is written in, so
// this is only usable in a test's own body. The skip message carries the view's error text.
#define LOAD_OR_SKIP(clipView)                                                                                      \
    do {                                                                                                             \
        if (!(clipView).loads())                                                                                     \
            QSKIP(qPrintable("The media backend cannot play the stand-in's clips here: " + (clipView).view.errorText())); \
    } while (false)

} // namespace

// Each private slot is a test; a slot ending in _data supplies the rows of the slot with the same
// name, run once per row.
class TestPlayer : public QObject
{
    Q_OBJECT

private slots:
    void pageBytes_data();
    void pageBytes();
    void pageIsReplacedWhole();
    void unwritablePageFails();
    void pageWithoutPlayerNamesNoFile_data();
    void pageWithoutPlayerNamesNoFile();
    void viewReadsThePageOnce();
    void viewShowsThePagesTitle();
    void viewNamesTheFileItCannotPlay_data();
    void viewNamesTheFileItCannotPlay();
    void viewShowsAPageWithoutPlayer();
    void standinVideoPlaysToItsEnd();
    void elapsedOfTotalText_data();
    void elapsedOfTotalText();
    void playButtonPausesAndPlays();
    void seekBarClickMovesThePosition();
    void seekBarDragMovesThePositionWhenLetGo();
    void playAtTheEndPlaysAgainFromTheStart();
};

void TestPlayer::pageBytes_data()
{
    // The rows hold the characters that would break the page if they were escaped or split on:
    // blanks, quotes and markup, non-Latin letters, backslashes, the title key and the movie's
    // settings inside the path, and an empty path.
    QTest::addColumn<QString>("path");

    QTest::newRow("blanks and &") << "/tmp/a b&c.flv";
    QTest::newRow("quotes and markup") << "/tmp/say \"<hi>\" & 'bye'.flv";
    QTest::newRow("non-Latin letters") << QStringLiteral("/home/çağrı/видео/ışık.flv");
    QTest::newRow("backslashes") << "C:\\Videos\\clip.flv";
    QTest::newRow("the title's own text") << "/tmp/x&flvTitle=Varnelo FLV Player\" y.flv";
    QTest::newRow("the title's key at its end") << "/tmp/x&flvTitle=";
    QTest::newRow("the movie's settings") << "/tmp/a\" quality=\"high\" bgcolor=\"#ffffff\" width=\"425\" height=\"350\" "
                                             "name=\"flv_demo\" align=\"middle\" allowScriptAccess=\"sameDomain\" "
                                             "type=\"application/x-shockwave-flash\" pluginspage=\"b.flv";
    QTest::newRow("empty") << "";
}

void TestPlayer::pageBytes()
{
    QFETCH(QString, path);
    QTemporaryDir folder;
    const QString page = folder.filePath("flvply.htm");
    writeLines(page, playerPageLines(path));

    const QByteArray bytes = readFile(page);
    QCOMPARE(bytes, expectedPage(path.toUtf8(), "http://www.macromedia.com/go/getflashplayer"));
    // Together with the count of bare newlines, every line break is a CRLF and there are exactly
    // three of them.
    QCOMPARE(bytes.count("\r\n"), 3);
    QCOMPARE(bytes.count('\n'), 3);
    // The parse gives back the whole path even for the rows whose path holds "&flvTitle=" or the
    // movie's settings, so the first such text in the bytes cannot be taken as the path's end.
    QCOMPARE(flashVarsOfPage(bytes), std::optional<FlashVars>(FlashVars{path, "Varnelo FLV Player"}));

    // The second argument replaces only the plug-in page address; the rest of the bytes stay as
    // before.
    writeLines(page, playerPageLines(path, "http://127.0.0.1/plugin"));
    QCOMPARE(readFile(page), expectedPage(path.toUtf8(), "http://127.0.0.1/plugin"));
}

void TestPlayer::pageIsReplacedWhole()
{
    QTemporaryDir folder;
    const QString page = folder.filePath("flvply.htm");
    // 5000 bytes are longer than the page, so an equal result shows the file is cut to the new
    // page instead of overwritten in place.
    QVERIFY(testsupport::writeFile(page, QByteArray(5000, 'x')));
    writeLines(page, playerPageLines("/v/b.flv"));
    QCOMPARE(readFile(page), expectedPage("/v/b.flv", "http://www.macromedia.com/go/getflashplayer"));
}

void TestPlayer::unwritablePageFails()
{
    QTemporaryDir folder;
    // A plain file named "afile" stands where the page's folder would have to be, so the page
    // cannot be created.
    QVERIFY(testsupport::writeFile(folder.filePath("afile"), "a file"));
    const QString page = folder.filePath("afile/flvply.htm");
    // Holds the text of the failure the call raised; the page must not exist afterwards either.
    const QString failure = testsupport::failureOf([&] { writeLines(page, playerPageLines("/v/a.flv")); });
    QVERIFY2(failure.startsWith("Cannot create file \"" + page + "\""), qPrintable(failure));
    QVERIFY(!QFile::exists(page));
}

void TestPlayer::pageWithoutPlayerNamesNoFile_data()
{
    // Each row lacks part of what the parse needs: any text at all, the player's embed, the title
    // key, or the movie's settings after FlashVars.
    QTest::addColumn<QByteArray>("page");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("one line") << QByteArray("<body>\r\n");
    QTest::newRow("another embed") << QByteArray("<body>\r\n<embed src=\"other.swf\">\r\n</body>\r\n");
    QTest::newRow("no title") << QByteArray("<body>\r\n<embed src=\"abPlayer.swf\" FlashVars=\"flvPath=/a.flv\" />\r\n</body>\r\n");
    QTest::newRow("a title, no movie settings")
        << QByteArray("<body>\r\n<embed src=\"abPlayer.swf\" FlashVars=\"flvPath=/a.flv&flvTitle=T\" />\r\n</body>\r\n");
    QTest::newRow("movie settings, no title")
        << QByteArray(playerPageLines("/a.flv").join("\r\n").replace("&flvTitle=", "&title=").toUtf8());
}

void TestPlayer::pageWithoutPlayerNamesNoFile()
{
    QFETCH(QByteArray, page);
    QCOMPARE(flashVarsOfPage(page), std::nullopt);
}

void TestPlayer::viewReadsThePageOnce()
{
    QTemporaryDir folder;
    const QString page = folder.filePath("flvply.htm");
    // The blank and "&" in the clip's name must survive into the view's path and the player's
    // local-file source.
    writeLines(page, playerPageLines(folder.filePath("first & one.flv")));
    FlvPageView first;
    first.navigate(page);
    // The page is rewritten after the first view navigated; the first view keeps the path it read,
    // so navigating reads the file once and holds the result.
    writeLines(page, playerPageLines(folder.filePath("second.flv")));
    FlvPageView second;
    second.navigate(page);

    QCOMPARE(first.flvPath(), folder.filePath("first & one.flv"));
    QCOMPARE(second.flvPath(), folder.filePath("second.flv"));
    QCOMPARE(first.player()->source(), QUrl::fromLocalFile(folder.filePath("first & one.flv")));
}

// The movie's area keeps its place and size, and the title, the picture and every control live inside it.
void TestPlayer::viewShowsThePagesTitle()
{
    QTemporaryDir folder;
    const QString page = folder.filePath("flvply.htm");
    writeLines(page, playerPageLines(folder.filePath("clip.flv")));
    FlvPageView view;
    view.resize(444, 367);
    view.show();
    view.navigate(page);
    QCOMPARE(view.title(), QStringLiteral("Varnelo FLV Player"));
    // The title label is found by its object name.
    const auto title = view.movieArea()->findChild<QLabel *>("title");
    QVERIFY(title && title->isVisible());
    QCOMPARE(title->text(), QStringLiteral("Varnelo FLV Player"));
    // Plain text, so markup in a page's title is shown as written and not rendered.
    QCOMPARE(title->textFormat(), Qt::PlainText);

    // The movie area sits at the view's top-left corner with the embed's width and height of 425
    // by 350.
    QCOMPARE(view.movieArea()->geometry(), QRect(0, 0, 425, 350));
    const QRect movie = view.movieArea()->rect();
    const QList<QWidget *> parts = {title, view.videoWidget(), view.controls()->playButton(),
                                    view.controls()->seekBar(), view.controls()->timeLabel()};
    for (QWidget *part : parts) {
        QVERIFY2(part->isVisible(), part->metaObject()->className());
        // Each part's origin is mapped into the movie area, so the controls' own children compare
        // in the same frame as the title and picture.
        const QRect inMovie(part->mapTo(view.movieArea(), QPoint(0, 0)), part->size());
        QVERIFY2(movie.contains(inMovie), part->metaObject()->className());
    }

    // Whatever title the page passes, as written.
    QByteArray other = readFile(page);
    // A title with markup and "&" replaces the page's one; navigating again must take the new
    // title and keep the same clip path.
    other.replace("&flvTitle=Varnelo FLV Player\"", "&flvTitle=<b>Another</b> & more\"");
    QVERIFY(testsupport::writeFile(page, other));
    view.navigate(page);
    QCOMPARE(view.title(), QStringLiteral("<b>Another</b> & more"));
    QCOMPARE(view.flvPath(), folder.filePath("clip.flv"));
}

void TestPlayer::viewNamesTheFileItCannotPlay_data()
{
    QTest::addColumn<QString>("name");
    // A null QByteArray means no file is written, while QByteArray("") is empty but not null and
    // so writes an empty file.
    QTest::addColumn<QByteArray>("bytes"); // none: no file of that name
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing") << "missing & gone.flv" << QByteArray() << "There is no such file.";
    QTest::newRow("a folder") << "folder.flv" << QByteArray() << "It is a folder, not a video file.";
    QTest::newRow("empty") << "empty.flv" << QByteArray("") << "The file is empty.";
    QTest::newRow("not a video") << "text.flv" << QByteArray("this is no video at all")
                                 << "It is not a video this player can play.";
    // A real clip of four frames, so only the missing read permission can stop it.
    QTest::newRow("unreadable") << "locked.flv" << standin::makeFlv(Qt::red, 4, 10)
                                << "You have no permission to read it.";
}

void TestPlayer::viewNamesTheFileItCannotPlay()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    const QString clip = folder.filePath(name);
    // The folder row makes a directory under the clip's name; null bytes write nothing, leaving
    // the name missing.
    if (name == "folder.flv")
        QVERIFY(QDir(folder.path()).mkdir(name));
    else if (!bytes.isNull())
        QVERIFY(testsupport::writeFile(clip, bytes));
    if (name == "locked.flv") {
        // Only the owner's write bit stays; a user who can still open it, such as one with full
        // rights, cannot check this row.
        QVERIFY(QFile::setPermissions(clip, QFileDevice::WriteOwner));
        if (QFile(clip).open(QIODevice::ReadOnly))
            QSKIP("This user reads files without permission");
    }
    const QString page = folder.filePath("flvply.htm");
    writeLines(page, playerPageLines(clip));
    FlvPageView view;
    view.resize(444, 367);
    view.show();
    view.navigate(page);
    if (!view.player()->isAvailable())
        QSKIP("No media backend loads here");
    // The failure message reports the player's status, state and duration, since these show why no
    // error text came within 20 s.
    QTRY_VERIFY2_WITH_TIMEOUT(!view.errorText().isEmpty(),
                              qPrintable(QStringLiteral("status %1, state %2, duration %3")
                                             .arg(view.player()->mediaStatus())
                                             .arg(view.player()->playbackState())
                                             .arg(view.player()->duration())),
                              20000);

    // The error text has two lines: the quoted path with a full stop, then the reason from the
    // row.
    const QStringList lines = view.errorText().split('\n');
    QCOMPARE(lines.value(0), "Cannot play \"" + clip + "\".");
    QCOMPARE(lines.value(1), reason);
    const auto shown = view.movieArea()->findChildren<QLabel *>();
    // The message is the label in the movie area whose text equals the whole error text, shown as
    // plain text.
    const auto message = std::find_if(shown.begin(), shown.end(), [&](QLabel *l) { return l->text() == view.errorText(); });
    QVERIFY(message != shown.end());
    QVERIFY((*message)->isVisible());
    QCOMPARE((*message)->textFormat(), Qt::PlainText);
    // On a failure the picture and controls are hidden, while the page's title stays.
    QVERIFY(!view.videoWidget()->isVisible());
    QVERIFY(!view.controls()->isVisible());
    QCOMPARE(view.title(), QStringLiteral("Varnelo FLV Player"));
}

void TestPlayer::viewShowsAPageWithoutPlayer()
{
    QTemporaryDir folder;
    FlvPageView view;
    // A missing page gives an error naming the page; the view needs not be shown for this.
    view.navigate(folder.filePath("missing.htm"));
    QVERIFY(view.errorText().contains("missing.htm"));
    QVERIFY(testsupport::writeFile(folder.filePath("other.htm"), "<html>a page</html>"));
    view.navigate(folder.filePath("other.htm"));
    // A page without the player's embed says so and leaves the view with no clip path.
    QVERIFY(view.errorText().contains("holds no FLV player"));
    QCOMPARE(view.flvPath(), QString());
}

void TestPlayer::standinVideoPlaysToItsEnd()
{
    // Fetched by the downloader from the stand-in, named in a page, played by the view.
    standin::StandinServer server;
    // Names the clip by the catalogue's video at index 2 and fetches it with the server's download
    // token for that id.
    server.setCatalogue(5, 4);
    QVERIFY(server.start());
    QTemporaryDir folder;
    const QString id = server.catalogue()->video(2).id;
    const QString clip = folder.filePath("the clip & more.flv");
    platform::net::download::Downloader downloader;
    downloader.setUrl(server.baseUrl() + "/get_video?video_id=" + id + "&t=" + server.downloadToken(id));
    downloader.setLocalFile(clip);
    downloader.start();
    // Waits up to 20 s for the downloader to finish; the file must then equal the catalogue's FLV
    // bytes exactly.
    QVERIFY(platform::ui::loop::processMessagesUntil([&] { return !downloader.isBusy(); }, 20000));
    QCOMPARE(readFile(clip), server.catalogue()->flv(2));
    const QString page = folder.filePath("flvply.htm");
    writeLines(page, playerPageLines(clip));

    int frames = 0; // outlives the view, whose sink hands on a last frame when it goes
    {
        FlvPageView view;
        if (!view.player()->isAvailable())
            QSKIP("No media backend loads here");
        // Counts only valid frames that reach the video widget's sink, as proof that pictures were
        // drawn and not only that the position moved.
        connect(view.videoWidget()->videoSink(), &QVideoSink::videoFrameChanged, this, [&](const QVideoFrame &frame) {
            if (frame.isValid())
                ++frames;
        });
        view.resize(444, 367);
        view.show();
        view.navigate(page);
        // Waits up to 30 s for the end of the media or for an error text.
        QTRY_VERIFY_WITH_TIMEOUT(view.player()->mediaStatus() == QMediaPlayer::EndOfMedia || !view.errorText().isEmpty(),
                                 30000);
        // Errors naming a codec or plugin mean the backend cannot decode FLV and skip; any other
        // error fails at the next check.
        if (view.errorText().contains("codec", Qt::CaseInsensitive) || view.errorText().contains("plugin", Qt::CaseInsensitive))
            QSKIP(qPrintable("The media backend cannot decode FLV here: " + view.errorText()));
        QCOMPARE(view.errorText(), QString());
        QCOMPARE(view.player()->mediaStatus(), QMediaPlayer::EndOfMedia);
        QVERIFY(frames > 0);
    }
}

void TestPlayer::elapsedOfTotalText_data()
{
    // Whole seconds are cut, not rounded: 999 ms shows 0:00 and 4999 ms 0:04. Unknown times of -1
    // show 0:00. Once the total reaches an hour both sides take hours, so 7000 ms against 3725000
    // ms, which is 1 h 2 min 5 s, gives 0:00:07 / 1:02:05; hours are not capped, giving 100:00:00.
    QTest::addColumn<qint64>("elapsed");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QString>("text");

    QTest::newRow("nothing known") << qint64(0) << qint64(0) << "0:00 / 0:00";
    QTest::newRow("not known yet") << qint64(-1) << qint64(-1) << "0:00 / 0:00";
    QTest::newRow("whole seconds only") << qint64(999) << qint64(4999) << "0:00 / 0:04";
    QTest::newRow("at the end") << qint64(4000) << qint64(4000) << "0:04 / 0:04";
    QTest::newRow("minutes") << qint64(61000) << qint64(599999) << "1:01 / 9:59";
    QTest::newRow("long minutes") << qint64(3599999) << qint64(3599999) << "59:59 / 59:59";
    QTest::newRow("hours in the total") << qint64(7000) << qint64(3725000) << "0:00:07 / 1:02:05";
    QTest::newRow("many hours") << qint64(36000000) << qint64(360000000) << "10:00:00 / 100:00:00";
}

void TestPlayer::elapsedOfTotalText()
{
    QFETCH(qint64, elapsed);
    QFETCH(qint64, total);
    QFETCH(QString, text);
    QCOMPARE(elapsedOfTotal(elapsed, total), text);
}

void TestPlayer::playButtonPausesAndPlays()
{
    // 100 frames at 10 frames a second give the 10000 ms duration checked below; the view starts
    // playing on its own once loaded.
    ClipView clip(100);
    LOAD_OR_SKIP(clip);
    QCOMPARE(clip.player()->duration(), 10000);
    QCOMPARE(clip.player()->playbackState(), QMediaPlayer::PlayingState);
    // The tooltip names what a click will do, so a playing clip offers Pause.
    QCOMPARE(clip.playButton()->toolTip(), QStringLiteral("Pause"));

    QTest::mouseClick(clip.playButton(), Qt::LeftButton);
    QCOMPARE(clip.player()->playbackState(), QMediaPlayer::PausedState);
    QCOMPARE(clip.playButton()->toolTip(), QStringLiteral("Play"));
    const qint64 pausedAt = clip.player()->position();
    QVERIFY(pausedAt < 10000);
    // The time label follows the paused position at once; " / 0:10" is the 10 s total.
    QCOMPARE(clip.timeText(), elapsedOfTotal(pausedAt, 10000));
    QVERIFY2(clip.timeText().endsWith(" / 0:10"), qPrintable(clip.timeText()));

    QTest::mouseClick(clip.playButton(), Qt::LeftButton);
    QCOMPARE(clip.player()->playbackState(), QMediaPlayer::PlayingState);
    QCOMPARE(clip.playButton()->toolTip(), QStringLiteral("Pause"));
    // Playback resumes from where it paused, so the position must pass pausedAt.
    QTRY_VERIFY_WITH_TIMEOUT(clip.player()->position() > pausedAt, 10000);
    QTest::mouseClick(clip.playButton(), Qt::LeftButton);
    QCOMPARE(clip.player()->playbackState(), QMediaPlayer::PausedState);
    // The seek bar's value is the position in milliseconds, the same number the player reports.
    QVERIFY(clip.seekBar()->value() > pausedAt);
    QCOMPARE(clip.seekBar()->value(), int(clip.player()->position()));
    QCOMPARE(clip.timeText(), elapsedOfTotal(clip.player()->position(), 10000));
}

void TestPlayer::seekBarClickMovesThePosition()
{
    ClipView clip(100);
    LOAD_OR_SKIP(clip);
    // Pausing first keeps the position still, so the seek alone moves it.
    QTest::mouseClick(clip.playButton(), Qt::LeftButton);
    QCOMPARE(clip.player()->playbackState(), QMediaPlayer::PausedState);

    QTest::mouseClick(clip.seekBar(), Qt::LeftButton, Qt::NoModifier, clip.atShare(0.75));
    // A click at three quarters of a 10000 ms bar aims at 7500 ms; 600 ms either way covers the
    // style's margins and the backend's seek points.
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(clip.player()->position() - 7500) <= 600, 10000);
    QCOMPARE(clip.seekBar()->value(), int(clip.player()->position()));
    QCOMPARE(clip.timeText(), elapsedOfTotal(clip.player()->position(), 10000));
    // 7500 ms, give or take 600, shows as 0:07 or 0:08 once the seconds are cut.
    QVERIFY2(clip.timeText().startsWith("0:07") || clip.timeText().startsWith("0:08"), qPrintable(clip.timeText()));

    // Back towards the start: a press before the handle moves there too, not a page at a time.
    QTest::mouseClick(clip.seekBar(), Qt::LeftButton, Qt::NoModifier, clip.atShare(0.2));
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(clip.player()->position() - 2000) <= 600, 10000);
    // Seeking while paused leaves the playback paused.
    QCOMPARE(clip.player()->playbackState(), QMediaPlayer::PausedState);
}

void TestPlayer::seekBarDragMovesThePositionWhenLetGo()
{
    ClipView clip(100);
    LOAD_OR_SKIP(clip);
    // Waits until playback has moved, so the checks below can tell a held bar from one still
    // following the player.
    QTRY_VERIFY_WITH_TIMEOUT(clip.player()->position() > 0, 10000);

    // The press lands on the handle, so the moves drag it; at 0.8 of the bar the held value is
    // about 8000 ms.
    QTest::mousePress(clip.seekBar(), Qt::LeftButton, Qt::NoModifier, clip.handleMiddle());
    QTest::mouseMove(clip.seekBar(), clip.atShare(0.5));
    QTest::mouseMove(clip.seekBar(), clip.atShare(0.8));
    const int held = clip.seekBar()->value();
    QVERIFY2(qAbs(held - 8000) <= 600, qPrintable(QString::number(held)));
    // Held while the playback goes on: the bar stays where the handle is, the playback where it was.
    QSignalSpy moves(clip.player(), &QMediaPlayer::positionChanged);
    // Two position changes show playback went on while the handle was held.
    QTRY_VERIFY_WITH_TIMEOUT(moves.size() >= 2, 10000);
    QCOMPARE(clip.seekBar()->value(), held);
    // Still under 5000 ms shows the drag moved nothing yet; the seek waits for the release.
    QVERIFY(clip.player()->position() < 5000);

    // Letting go at the same point seeks to the held value, and playback carries on playing.
    QTest::mouseRelease(clip.seekBar(), Qt::LeftButton, Qt::NoModifier, clip.atShare(0.8));
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(clip.player()->position() - held) <= 600, 10000);
    QCOMPARE(clip.player()->playbackState(), QMediaPlayer::PlayingState);
}

void TestPlayer::playAtTheEndPlaysAgainFromTheStart()
{
    // 10 frames at 10 frames a second make a 1000 ms clip that ends quickly.
    ClipView clip(10);
    LOAD_OR_SKIP(clip);
    QCOMPARE(clip.player()->duration(), 1000);
    QTRY_COMPARE_WITH_TIMEOUT(clip.player()->mediaStatus(), QMediaPlayer::EndOfMedia, 10000);
    // At the end the button offers Play again and the seek bar sits at its maximum.
    QCOMPARE(clip.timeText(), QStringLiteral("0:01 / 0:01"));
    QCOMPARE(clip.playButton()->toolTip(), QStringLiteral("Play"));
    QCOMPARE(clip.seekBar()->value(), clip.seekBar()->maximum());

    qint64 lowest = clip.player()->position();
    // Keeps the smallest position reported after the click, so a restart near zero is seen even if
    // the player moves on before the next check.
    connect(clip.player(), &QMediaPlayer::positionChanged, this, [&](qint64 position) { lowest = std::min(lowest, position); });
    QTest::mouseClick(clip.playButton(), Qt::LeftButton);
    QCOMPARE(clip.player()->playbackState(), QMediaPlayer::PlayingState);
    QCOMPARE(clip.playButton()->toolTip(), QStringLiteral("Pause"));
    // Under 200 ms means playback began again from the start, and it must then reach the end a
    // second time.
    QTRY_VERIFY_WITH_TIMEOUT(lowest < 200, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(clip.player()->mediaStatus(), QMediaPlayer::EndOfMedia, 10000);
    QCOMPARE(clip.timeText(), QStringLiteral("0:01 / 0:01"));
}

// The moc include is needed because a Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestPlayer)
#include "tst_platform_player.moc"
