/*
 * Tests for opening an address in a web browser and for the clipboard. An entry's Exec line
 * becomes a command in which the address is always one argument. The registered browser is found
 * once through xdg-mime, with xdg-open as the fallback. A failure of the started program is told
 * from the event loop to a context that still exists. The clipboard text replaces everything the
 * clipboard held, or is kept by a recorder while one is installed. The scoped recorders and
 * launchers swap what opening and the clipboard do, for the length of their scope.
 */
#include "platform/shell/browser.h"
#include "platform/shell/clipboardrecorder.h"
#include "platform/shell/desktopentry.h"
#include "platform/shell/launchrecorder.h"
#include "platform/shell/programstart.h"
#include "tests/support/fakeopener.h"
#include "tests/support/testfiles.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace platform::shell;

namespace {

// Blanks, quotes and shell syntax: read by a shell, this would be several words and commands.
const QString HostileUrl = QStringLiteral("http://127.0.0.1/a b?x=\"1\"&y=2;rm -rf ~ $(id) %u");

} // namespace

// QTest::addColumn needs a registered metatype, so without this the FakeOpener kind could not be a
// column of a data table.
Q_DECLARE_METATYPE(testsupport::FakeOpener::Kind)

class PlatformShellTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase once before everything, and init before each test function and
    // each data row. Each _data slot fills the rows of the test of the same name.
    void initTestCase();
    void init();
    void commandFromDesktopEntry_data();
    void commandFromDesktopEntry();
    void registeredBrowserGetsUrlAsOneArgument_data();
    void registeredBrowserGetsUrlAsOneArgument();
    void registeredBrowserIsLookedUpOnce();
    void fallsBackToXdgOpen_data();
    void fallsBackToXdgOpen();
    void urlStartingWithHyphenIsNotOpened();
    void failureOfTheStartedProgramIsTold_data();
    void failureOfTheStartedProgramIsTold();
    void failureAfterTheSettleTimeIsNotTold();
    void failureIsNotToldToAContextThatIsGone();
    void startedProgramOutlivesTheProgram();
    void systemClipboardHoldsTheTextAlone_data();
    void systemClipboardHoldsTheTextAlone();
    void clipboardRecorderKeepsTextsWhileInstalled();

private:
    // Writes a desktop entry under applications in the temporary data home, where the browser
    // lookup searches for the name xdg-mime answers.
    void writeEntry(const QString &fileName, const QByteArray &text);

    // Lives as long as the test object, so entries written by one test stay for later ones;
    // testbrowser.desktop and noexec.desktop are written again by each test that uses them.
    QTemporaryDir m_dataHome;
};

void PlatformShellTest::initTestCase()
{
    // A temporary folder that could not be made would leave the XDG variables pointing nowhere, so
    // the run stops here.
    QVERIFY(m_dataHome.isValid());
    QVERIFY(QDir(m_dataHome.path()).mkpath(QStringLiteral("applications")));
    // Only this test's entries are found.
    qputenv("XDG_DATA_HOME", m_dataHome.path().toUtf8());
    // XDG_DATA_DIRS is set too, because by the XDG base directory rules an unset value falls back
    // to the system share folders, whose entries would then be found.
    qputenv("XDG_DATA_DIRS", m_dataHome.path().toUtf8());
}

void PlatformShellTest::init()
{
    // The registered browser, or the lack of one, is kept between opens, so without this one
    // test's lookup would be reused by the next.
    forgetRegisteredBrowser();
}

void PlatformShellTest::writeEntry(const QString &fileName, const QByteArray &text)
{
    QVERIFY(testsupport::writeFile(m_dataHome.filePath(QStringLiteral("applications/") + fileName), text));
}

// The address always arrives whole: the hostile address holds blanks, quotes, ; and $(id), yet
// each row expects it as one list element.
void PlatformShellTest::commandFromDesktopEntry_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("command");
    const QString u = HostileUrl;
    QTest::newRow("plain") << "[Desktop Entry]\nName=B\nExec=firefox %u\n" << QStringList{"firefox", u};
    QTest::newRow("quoted path with blank, options kept")
        << "[Desktop Entry]\nExec=\"/opt/My Browser/run\" --new-window %U\n"
        << QStringList{"/opt/My Browser/run", "--new-window", u};
    QTest::newRow("env wrapper") << "[Desktop Entry]\nExec=env VAR=1 /usr/bin/browser %u\n"
                                 << QStringList{"env", "VAR=1", "/usr/bin/browser", u};
    // The @@u and @@ markers are kept as plain words, and only the %U between them is replaced.
    QTest::newRow("flatpak with file forwarding")
        << "[Desktop Entry]\nExec=/usr/bin/flatpak run --branch=stable --file-forwarding org.x.Browser @@u %U @@\n"
        << QStringList{"/usr/bin/flatpak", "run", "--branch=stable", "--file-forwarding", "org.x.Browser", "@@u", u,
                       "@@"};
    // %% becomes one %, whether quoted or not, so %%u gives the literal text %u and not the
    // address.
    QTest::newRow("percent escapes") << "[Desktop Entry]\nExec=browser --load=100%% \"a %% b\" %%u %u\n"
                                     << QStringList{"browser", "--load=100%", "a % b", "%u", u};
    QTest::newRow("no field code: url appended") << "[Desktop Entry]\nExec=browser --new-tab\n"
                                                 << QStringList{"browser", "--new-tab", u};
    // %i, %c, %k, %F and %d are removed, including %F, which names files rather than an address.
    // Inside --class=%c only the code goes, leaving --class=.
    QTest::newRow("other field codes dropped")
        << "[Desktop Entry]\nExec=browser %i --class=%c %k %u %F %d\n" << QStringList{"browser", "--class=", u};
    QTest::newRow("url inside an argument") << "[Desktop Entry]\nExec=browser --app=%u\n"
                                            << QStringList{"browser", "--app=" + u};
    // Two levels of escaping: the C++ text \\\\\" is \\" in the file, the string escape makes that
    // \", and the Exec quoting makes it ", which gives exec browser "$1".
    QTest::newRow("shell wrapper takes the url as a parameter")
        << "[Desktop Entry]\nExec=sh -c \"exec browser \\\\\"\\\\$1\\\\\"\" sh %u\n"
        << QStringList{"sh", "-c", "exec browser \"$1\"", "sh", u};
    QTest::newRow("quoted field code is plain text") << "[Desktop Entry]\nExec=sh -c \"browser %u\"\n"
                                                     << QStringList{"sh", "-c", "browser %u", u};
    QTest::newRow("empty quoted argument kept") << "[Desktop Entry]\nExec=browser \"\" %u\n"
                                                << QStringList{"browser", "", u};
    // Eight backslashes in C++ are four in the file, two after the string escape, and one after
    // the Exec quoting. \s becomes a blank and splits the words.
    QTest::newRow("string escapes") << "[Desktop Entry]\nExec=\"/opt/a\\\\\\\\b/run\"\\s%u\n"
                                    << QStringList{"/opt/a\\b/run", u};
    QTest::newRow("blanks around the key") << "[Desktop Entry]\nExec = chromium %U\n" << QStringList{"chromium", u};
    QTest::newRow("action group ignored")
        << "[Desktop Entry]\nExec=main-browser %u\n[Desktop Action private]\nExec=other --private\n"
        << QStringList{"main-browser", u};
    // From here on every row yields an empty command: an address in the program's place, nothing
    // but field codes, no Exec in the main group, a comment, no group, or no text.
    QTest::newRow("url in the program's place") << "[Desktop Entry]\nExec=%u --x\n" << QStringList();
    QTest::newRow("field codes only") << "[Desktop Entry]\nExec=%i %c\n" << QStringList();
    QTest::newRow("only in an action group") << "[Desktop Entry]\nName=B\n[Desktop Action x]\nExec=other\n"
                                             << QStringList();
    QTest::newRow("commented out") << "[Desktop Entry]\n#Exec=ghost\n" << QStringList();
    QTest::newRow("no entry group") << "Exec=loose\n" << QStringList();
    QTest::newRow("empty") << "" << QStringList();
}

void PlatformShellTest::commandFromDesktopEntry()
{
    QFETCH(QString, entry);
    QFETCH(QStringList, command);
    // desktopEntryExec takes the Exec value out of the entry text, and execCommand splits it into
    // words and puts the address in.
    QCOMPARE(execCommand(desktopEntryExec(entry), HostileUrl), command);
}

void PlatformShellTest::registeredBrowserGetsUrlAsOneArgument_data()
{
    QTest::addColumn<QByteArray>("exec");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("quoted path") << QByteArray("\"/opt/test browser/bin\" --new-window %u")
                                 << "/opt/test browser/bin" << QStringList{"--new-window", HostileUrl};
    QTest::newRow("env wrapper") << QByteArray("env VAR=1 /usr/bin/browser %u") << "env"
                                 << QStringList{"VAR=1", "/usr/bin/browser", HostileUrl};
    QTest::newRow("flatpak") << QByteArray("/usr/bin/flatpak run org.x.Browser @@u %U @@") << "/usr/bin/flatpak"
                             << QStringList{"run", "org.x.Browser", "@@u", HostileUrl, "@@"};
}

void PlatformShellTest::registeredBrowserGetsUrlAsOneArgument()
{
    QFETCH(QByteArray, exec);
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    writeEntry(QStringLiteral("testbrowser.desktop"), "[Desktop Entry]\nType=Application\nExec=" + exec + "\n");
    ScopedLaunchRecorder recorder;
    // The answer ends in a newline, and the entry is still found, so the name is looked up without
    // it.
    recorder.outputs.insert(QStringLiteral("xdg-mime"), "testbrowser.desktop\n");
    openInBrowser(HostileUrl);
    QCOMPARE(recorder.runs.size(), 1);
    QCOMPARE(recorder.runs[0].program, QStringLiteral("xdg-mime"));
    QCOMPARE(recorder.runs[0].arguments,
             (QStringList{QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/html")}));
    // runs records programs run for their output, such as xdg-mime. starts records programs
    // started and left running.
    QCOMPARE(recorder.starts.size(), 1);
    QCOMPARE(recorder.starts[0].program, program);
    QCOMPARE(recorder.starts[0].arguments, arguments);
}

void PlatformShellTest::registeredBrowserIsLookedUpOnce()
{
    writeEntry(QStringLiteral("testbrowser.desktop"), "[Desktop Entry]\nExec=browser %u\n");
    ScopedLaunchRecorder recorder;
    recorder.outputs.insert(QStringLiteral("xdg-mime"), "testbrowser.desktop\n");
    openInBrowser(QStringLiteral("http://site.example/a"));
    openInBrowser(QStringLiteral("http://site.example/b"));
    // Two opens, yet one xdg-mime run: the second open reuses the looked-up entry.
    QCOMPARE(recorder.runs.size(), 1);
    QCOMPARE(recorder.starts.size(), 2);
    QCOMPARE(recorder.starts[1].program, QStringLiteral("browser"));
    QCOMPARE(recorder.starts[1].arguments, QStringList{QStringLiteral("http://site.example/b")});

    // A lookup that found nothing is not repeated either.
    forgetRegisteredBrowser();
    // With no outputs, xdg-mime answers nothing, so this lookup finds no browser.
    recorder.outputs.clear();
    openInBrowser(QStringLiteral("http://site.example/c"));
    openInBrowser(QStringLiteral("http://site.example/d"));
    // One more lookup serves both opens, and both fall back to xdg-open.
    QCOMPARE(recorder.runs.size(), 2);
    QCOMPARE(recorder.starts.size(), 4);
    QCOMPARE(recorder.starts[3].program, QStringLiteral("xdg-open"));
}

// Each row gives one reason the registered program is not used: no answer, no such file, no Exec,
// Exec that runs the address, or an answer that is a path.
void PlatformShellTest::fallsBackToXdgOpen_data()
{
    QTest::addColumn<QByteArray>("mimeAnswer");
    QTest::addColumn<QByteArray>("entry");
    QTest::newRow("no registered program") << QByteArray() << QByteArray();
    QTest::newRow("entry file missing") << QByteArray("missing.desktop\n") << QByteArray();
    QTest::newRow("entry without Exec") << QByteArray("noexec.desktop\n") << QByteArray("[Desktop Entry]\nName=x\n");
    QTest::newRow("entry runs the url") << QByteArray("noexec.desktop\n") << QByteArray("[Desktop Entry]\nExec=%U\n");
    // The path would reach noexec.desktop, here written with Exec=evil. It must not be followed
    // out of the applications folder by name.
    QTest::newRow("answer is a path") << QByteArray("../applications/noexec.desktop\n")
                                      << QByteArray("[Desktop Entry]\nExec=evil\n");
}

void PlatformShellTest::fallsBackToXdgOpen()
{
    QFETCH(QByteArray, mimeAnswer);
    QFETCH(QByteArray, entry);
    // The first two rows write no entry, so that nothing lies under the answered name.
    if (!entry.isEmpty())
        writeEntry(QStringLiteral("noexec.desktop"), entry);
    ScopedLaunchRecorder recorder;
    recorder.outputs.insert(QStringLiteral("xdg-mime"), mimeAnswer);
    openInBrowser(QStringLiteral("http://site.example/donate.asp"));
    QCOMPARE(recorder.starts.size(), 1);
    QCOMPARE(recorder.starts[0].program, QStringLiteral("xdg-open"));
    QCOMPARE(recorder.starts[0].arguments, QStringList{QStringLiteral("http://site.example/donate.asp")});
}

// An address starting with a hyphen would be read as an option by the browser, so nothing is
// started and the failure is told instead.
void PlatformShellTest::urlStartingWithHyphenIsNotOpened()
{
    writeEntry(QStringLiteral("testbrowser.desktop"), "[Desktop Entry]\nExec=browser %u\n");
    ScopedLaunchRecorder recorder;
    recorder.outputs.insert(QStringLiteral("xdg-mime"), "testbrowser.desktop\n");
    QObject context;
    int told = 0;
    openInBrowser(QStringLiteral("--remote-debugging-port=9/x.htm?vid=1"), &context, [&told] { ++told; });
    QVERIFY(recorder.starts.isEmpty());
    QCOMPARE(told, 0);   // told from the event loop, after the caller's own steps
    // QTRY_COMPARE spins the event loop until the count becomes 1 or its timeout ends.
    QTRY_COMPARE(told, 1);
}

// Waits until every started program has ended and its watch has gone.
static bool watchesGone()
{
    // The check counts ProgramStart objects anywhere below the application object. QTRY_VERIFY
    // repeats it while the event loop runs, until each watch has been deleted.
    return QCoreApplication::instance()->findChildren<ProgramStart *>().isEmpty();
}

void PlatformShellTest::failureOfTheStartedProgramIsTold_data()
{
    using testsupport::FakeOpener;
    QTest::addColumn<FakeOpener::Kind>("kind");
    QTest::addColumn<int>("told");
    // Not starting, ending with status 3, and crashing are each told once. Only status 0 is not.
    QTest::newRow("no program") << FakeOpener::Kind::Missing << 1;
    QTest::newRow("ends with status 3") << FakeOpener::Kind::Fails << 1;
    QTest::newRow("killed") << FakeOpener::Kind::Crashes << 1;
    QTest::newRow("ends with status 0") << FakeOpener::Kind::Succeeds << 0;
}

// A program that cannot start, or fails as soon as it starts, is told once, from the event loop; one that has
// done its work is not. Opening returns at once, before the program has ended.
void PlatformShellTest::failureOfTheStartedProgramIsTold()
{
    using testsupport::FakeOpener;
    QFETCH(FakeOpener::Kind, kind);
    QFETCH(int, told);
    FakeOpener opener(kind);
    QVERIFY(opener.isValid());
    // The settle time is long enough that each fake kind ends within it, so its outcome decides
    // what is told.
    ProcessLauncher processes(5000);
    // Installs the real process launcher for this scope, so opening truly starts the fake opener
    // found on PATH.
    const ScopedLauncher installed(processes);
    QObject context;
    int tells = 0;
    // The fake records the address it received, so an exact match shows the blanks, quotes and
    // $(id) reached it as one argument, unread by a shell.
    const QString url = QStringLiteral("http://site.example/a b?x=\"1\"&y=$(id)");

    openInBrowser(url, &context, [&tells] { ++tells; });
    // Nothing is told before the event loop runs, even for a program that does not exist.
    QCOMPARE(tells, 0);
    QTRY_VERIFY(watchesGone());
    QCOMPARE(tells, told);
    // A missing program never ran, so there is no address to compare.
    if (kind != FakeOpener::Kind::Missing)
        QCOMPARE(opener.address(), url);
}

// A program still running when the settle time ends has started: what it does later is not told.
void PlatformShellTest::failureAfterTheSettleTimeIsNotTold()
{
    using testsupport::FakeOpener;
    FakeOpener opener(FakeOpener::Kind::RunsUntilStopped);
    QVERIFY(opener.isValid());
    // A short settle time, so the 300 wait below outlasts it while the program still runs.
    ProcessLauncher processes(100);
    const ScopedLauncher installed(processes);
    QObject context;
    int tells = 0;

    openInBrowser(QStringLiteral("http://site.example/"), &context, [&tells] { ++tells; });
    QVERIFY(!opener.ended());   // opening waits for nothing
    QTRY_VERIFY(opener.started());
    QTest::qWait(300);
    // The watch stays while the program runs, even after the settle time.
    QVERIFY(!watchesGone());
    opener.stop();   // it ends with the status 3
    QTRY_VERIFY(watchesGone());
    QVERIFY(opener.ended());
    // The status 3 came after the settle time, so it counts as a started program and is not told.
    QCOMPARE(tells, 0);
}

void PlatformShellTest::failureIsNotToldToAContextThatIsGone()
{
    using testsupport::FakeOpener;
    FakeOpener opener(FakeOpener::Kind::Fails);
    QVERIFY(opener.isValid());
    ProcessLauncher processes(5000);
    const ScopedLauncher installed(processes);
    int tells = 0;
    {
        // The context is destroyed before the failure can arrive.
        QObject context;
        openInBrowser(QStringLiteral("http://site.example/"), &context, [&tells] { ++tells; });
    }
    QTRY_VERIFY(watchesGone());
    QTRY_VERIFY(opener.ended());
    // Delivers any call still queued, so a late tell would show in the count.
    QCoreApplication::processEvents();
    QCOMPARE(tells, 0);
}

// A browser started by the program goes on when the program ends: it is never ended from here.
void PlatformShellTest::startedProgramOutlivesTheProgram()
{
    using testsupport::FakeOpener;
    FakeOpener opener(FakeOpener::Kind::RunsUntilStopped);
    QVERIFY(opener.isValid());
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    // The helper opens the address and exits 0 as soon as the fake browser marks its start.
    program.start(QStringLiteral(KLIPORA_BROWSER_OPENER), {QStringLiteral("http://site.example/")});
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QVERIFY(opener.started());
    // The fake browser is still running after the helper has ended, so ending the opening program
    // does not take the browser with it.
    QVERIFY(!opener.ended());

    // Stopped here so it does not outlive the test.
    opener.stop();
    QTRY_VERIFY(opener.ended());
}

void PlatformShellTest::systemClipboardHoldsTheTextAlone_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("embed code") << QStringLiteral(
        "<object width=\"425\" height=\"350\"><param name=\"movie\" value=\"http://127.0.0.1:8080/v/abcDEF12345\">"
        "</param><embed src=\"http://127.0.0.1:8080/v/abcDEF12345\" type=\"application/x-shockwave-flash\"></embed>"
        "</object>");
    // Both an empty and a null text are given, and both are expected to read back as the empty
    // string.
    QTest::newRow("empty") << QStringLiteral("");
    QTest::newRow("null") << QString();
    QTest::newRow("Turkish and CJK") << QStringLiteral("Şarkı Söyle İstanbul'da 東京");
    QTest::newRow("lines and tabs") << QStringLiteral("a\r\nb\n\tc\r");
    QTest::newRow("long") << QString(100000, u'x');
}

void PlatformShellTest::systemClipboardHoldsTheTextAlone()
{
    QFETCH(QString, text);
    QClipboard *system = QGuiApplication::clipboard();
    QVERIFY(system);
    // Whatever the clipboard held before, a picture and a page among it, is replaced.
    auto *before = new QMimeData;
    before->setText(QStringLiteral("held before"));
    before->setHtml(QStringLiteral("<b>held before</b>"));
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    before->setImageData(picture);
    system->setMimeData(before);

    // Goes through the program's clipboard wrapper, not the system clipboard, so the test checks
    // what the wrapper leaves there.
    clipboard().setText(text);

    const QMimeData *held = system->mimeData();
    QVERIFY(held);
    QVERIFY(held->hasText());
    // A null text reads back from the system clipboard as an empty one.
    QCOMPARE(system->text(), text.isNull() ? QStringLiteral("") : text);
    // No page and no picture are left, so the whole content was replaced and not just its text
    // part.
    QVERIFY(!held->hasHtml());
    QVERIFY(!held->hasImage());
}

void PlatformShellTest::clipboardRecorderKeepsTextsWhileInstalled()
{
    QClipboard *system = QGuiApplication::clipboard();
    system->setText(QStringLiteral("the user's own"));
    {
        // While installed, the recorder keeps each text in order, the empty one too, and the
        // user's own text on the system clipboard stays as it was.
        ScopedClipboardRecorder recorder;
        clipboard().setText(QStringLiteral("<object>"));
        clipboard().setText(QString());
        QCOMPARE(recorder.texts, QStringList({QStringLiteral("<object>"), QString()}));
        QCOMPARE(system->text(), QStringLiteral("the user's own"));
    }
    // Once the recorder is gone, the texts go to the system's clipboard again.
    clipboard().setText(QStringLiteral("after"));
    // Reads the system clipboard directly, showing that the wrapper writes there again.
    QCOMPARE(system->text(), QStringLiteral("after"));
}

// QTEST_MAIN builds a GUI application here, since QtGui is used, and QGuiApplication::clipboard
// needs one.
QTEST_MAIN(PlatformShellTest)
#include "tst_platform_shell.moc"
