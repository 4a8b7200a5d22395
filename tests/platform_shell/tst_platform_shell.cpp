#include "platform/shell/browser.h"
#include "platform/shell/launchrecorder.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace platform::shell;

class PlatformShellTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void programFromDesktopEntry_data();
    void programFromDesktopEntry();
    void registeredBrowserGetsUrlAsItsOnlyArgument();
    void fallsBackToXdgOpen_data();
    void fallsBackToXdgOpen();
    void urlStartingWithHyphenIsNotOpened();

private:
    void writeEntry(const QString &fileName, const QByteArray &text);

    QTemporaryDir m_dataHome;
};

void PlatformShellTest::initTestCase()
{
    QVERIFY(m_dataHome.isValid());
    QVERIFY(QDir(m_dataHome.path()).mkpath(QStringLiteral("applications")));
    // Only this test's entries are found.
    qputenv("XDG_DATA_HOME", m_dataHome.path().toUtf8());
    qputenv("XDG_DATA_DIRS", m_dataHome.path().toUtf8());
}

void PlatformShellTest::writeEntry(const QString &fileName, const QByteArray &text)
{
    QVERIFY(testsupport::writeFile(m_dataHome.filePath(QStringLiteral("applications/") + fileName), text));
}

void PlatformShellTest::programFromDesktopEntry_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("program");
    QTest::newRow("plain") << "[Desktop Entry]\nName=B\nExec=firefox %u\n" << "firefox";
    QTest::newRow("quoted path with options dropped")
        << "[Desktop Entry]\nExec=\"/opt/My Browser/run\" --new-window %U\n" << "/opt/My Browser/run";
    QTest::newRow("blanks around the key") << "[Desktop Entry]\nExec = chromium %U\n" << "chromium";
    QTest::newRow("escaped backslash in quotes") << "[Desktop Entry]\nExec=\"/opt/a\\\\\\\\b/run\"\n" << "/opt/a\\b/run";
    QTest::newRow("action group ignored")
        << "[Desktop Entry]\nExec=main-browser %u\n[Desktop Action private]\nExec=other --private\n"
        << "main-browser";
    QTest::newRow("only in an action group") << "[Desktop Entry]\nName=B\n[Desktop Action x]\nExec=other\n" << "";
    QTest::newRow("commented out") << "[Desktop Entry]\n#Exec=ghost\n" << "";
    QTest::newRow("no entry group") << "Exec=loose\n" << "";
    QTest::newRow("empty") << "" << "";
}

void PlatformShellTest::programFromDesktopEntry()
{
    QFETCH(QString, entry);
    QFETCH(QString, program);
    QCOMPARE(platform::shell::programFromDesktopEntry(entry), program);
}

void PlatformShellTest::registeredBrowserGetsUrlAsItsOnlyArgument()
{
    writeEntry(QStringLiteral("testbrowser.desktop"),
               "[Desktop Entry]\nType=Application\nExec=\"/opt/test browser/bin\" --new-window %u\n");
    ScopedLaunchRecorder recorder;
    recorder.outputs.insert(QStringLiteral("xdg-mime"), "testbrowser.desktop\n");
    const QString url = QStringLiteral("http://127.0.0.1/a b?x=\"1\"&y=2;rm -rf ~ $(id)");
    openInBrowser(url);
    QCOMPARE(recorder.runs.size(), 1);
    QCOMPARE(recorder.runs[0].program, QStringLiteral("xdg-mime"));
    QCOMPARE(recorder.runs[0].arguments,
             (QStringList{QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/html")}));
    QCOMPARE(recorder.starts.size(), 1);
    QCOMPARE(recorder.starts[0].program, QStringLiteral("/opt/test browser/bin"));
    QCOMPARE(recorder.starts[0].arguments, QStringList{url});
}

void PlatformShellTest::fallsBackToXdgOpen_data()
{
    QTest::addColumn<QByteArray>("mimeAnswer");
    QTest::addColumn<QByteArray>("entry");
    QTest::newRow("no registered program") << QByteArray() << QByteArray();
    QTest::newRow("entry file missing") << QByteArray("missing.desktop\n") << QByteArray();
    QTest::newRow("entry without Exec") << QByteArray("noexec.desktop\n") << QByteArray("[Desktop Entry]\nName=x\n");
    QTest::newRow("answer is a path") << QByteArray("../applications/noexec.desktop\n")
                                      << QByteArray("[Desktop Entry]\nExec=evil\n");
}

void PlatformShellTest::fallsBackToXdgOpen()
{
    QFETCH(QByteArray, mimeAnswer);
    QFETCH(QByteArray, entry);
    if (!entry.isEmpty())
        writeEntry(QStringLiteral("noexec.desktop"), entry);
    ScopedLaunchRecorder recorder;
    recorder.outputs.insert(QStringLiteral("xdg-mime"), mimeAnswer);
    openInBrowser(QStringLiteral("http://site.example/donate.asp"));
    QCOMPARE(recorder.starts.size(), 1);
    QCOMPARE(recorder.starts[0].program, QStringLiteral("xdg-open"));
    QCOMPARE(recorder.starts[0].arguments, QStringList{QStringLiteral("http://site.example/donate.asp")});
}

void PlatformShellTest::urlStartingWithHyphenIsNotOpened()
{
    ScopedLaunchRecorder recorder;
    recorder.outputs.insert(QStringLiteral("xdg-mime"), "testbrowser.desktop\n");
    openInBrowser(QStringLiteral("--remote-debugging-port=9/x.htm?vid=1"));
    QVERIFY(recorder.starts.isEmpty());
}

QTEST_GUILESS_MAIN(PlatformShellTest)
#include "tst_platform_shell.moc"
