// The temporary file that every download writes beside its target: its name is fixed by the target, so that what
// a killed transfer left there is removed by the next transfer of the target, and a live transfer's file is never
// touched.

#include "platform/net/httpdownloader.h"
#include "platform/net/replacingfile.h"
#include "tests/support/scriptedserver.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using platform::net::HttpFileDownloader;
using platform::net::ReplacingFile;
using testsupport::folderEntries;
using testsupport::readFile;
using testsupport::ScriptedServer;
using testsupport::writeFile;

namespace {

// A file held as a live transfer holds its own: open and locked, until this ends.
class Held
{
public:
    explicit Held(const QString &path)
        : m_handle(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC))
    {
        if (m_handle >= 0 && ::flock(m_handle, LOCK_EX | LOCK_NB) != 0) {
            ::close(m_handle);
            m_handle = -1;
        }
    }
    ~Held()
    {
        if (m_handle >= 0)
            ::close(m_handle);
    }
    Held(const Held &) = delete;
    Held &operator=(const Held &) = delete;
    bool held() const { return m_handle >= 0; }

private:
    int m_handle;
};

} // namespace

class TestReplacingFile : public QObject
{
    Q_OBJECT

private slots:
    void transfersOfOneTargetTakeTheSeries();
    void tooManyLiveTransfers();
    void whatADownloadFindsUnderTheName_data();
    void whatADownloadFindsUnderTheName();
};

void TestReplacingFile::transfersOfOneTargetTakeTheSeries()
{
    QTemporaryDir dir;
    const QString target = dir.filePath("youtube.xml");
    QVERIFY(writeFile(target, "old"));
    auto first = std::make_unique<ReplacingFile>(target);
    ReplacingFile second(target);
    QVERIFY(first->open());
    QVERIFY(second.open());
    QCOMPARE(first->temporaryName(), dir.filePath(".youtube.xml.part"));
    QCOMPARE(second.temporaryName(), dir.filePath(".youtube.xml.1.part"));
    QVERIFY(first->write("first"));
    QVERIFY(second.write("second"));
    QCOMPARE(readFile(target), QByteArray("old")); // untouched until a commit

    QVERIFY(second.commit());
    QCOMPARE(readFile(target), QByteArray("second"));
    QCOMPARE(folderEntries(dir.path()), QStringList({".youtube.xml.part", "youtube.xml"}));
    first.reset(); // dropped: the target stays the committed one
    QCOMPARE(readFile(target), QByteArray("second"));
    QCOMPARE(folderEntries(dir.path()), QStringList({"youtube.xml"}));

    // The first name is free again.
    ReplacingFile third(target);
    QVERIFY(third.open());
    QCOMPARE(third.temporaryName(), dir.filePath(".youtube.xml.part"));
}

void TestReplacingFile::tooManyLiveTransfers()
{
    QTemporaryDir dir;
    const QString target = dir.filePath("0.jpg");
    std::vector<std::unique_ptr<ReplacingFile>> live;
    for (int i = 0; i < ReplacingFile::maxSlots; ++i) {
        live.push_back(std::make_unique<ReplacingFile>(target));
        QVERIFY(live.back()->open());
    }
    ReplacingFile oneMore(target);
    QVERIFY(!oneMore.open());
    QCOMPARE(oneMore.errorString(), QStringLiteral("Too many transfers write this file at once"));
    live.clear();
    QCOMPARE(folderEntries(dir.path()), QStringList());
}

void TestReplacingFile::whatADownloadFindsUnderTheName_data()
{
    // What lies under the names of the series beforehand ("NAME:kind", kind one of dead, live, link, folder), and
    // which names are left after a thumbnail download into 0.jpg.
    QTest::addColumn<QStringList>("found");
    QTest::addColumn<QStringList>("left");

    QTest::newRow("nothing") << QStringList() << QStringList();
    QTest::newRow("a killed transfer's") << QStringList({".0.jpg.part:dead"}) << QStringList();
    QTest::newRow("killed ones along the series")
        << QStringList({".0.jpg.part:dead", ".0.jpg.1.part:dead", ".0.jpg.2.part:dead"}) << QStringList();
    // A first name that is free shows no other transfer of the target: nothing further along is looked at. The
    // next transfer that meets a file under the first name clears the series (the row above).
    QTest::newRow("the first name free, a killed one's further along")
        << QStringList({".0.jpg.1.part:dead"}) << QStringList({".0.jpg.1.part"});
    QTest::newRow("a live transfer's") << QStringList({".0.jpg.part:live"}) << QStringList({".0.jpg.part"});
    QTest::newRow("live, then a killed one's")
        << QStringList({".0.jpg.part:live", ".0.jpg.1.part:dead"}) << QStringList({".0.jpg.part"});
    QTest::newRow("a killed one's, then live")
        << QStringList({".0.jpg.part:dead", ".0.jpg.1.part:live"}) << QStringList({".0.jpg.1.part"});
    QTest::newRow("two live") << QStringList({".0.jpg.part:live", ".0.jpg.1.part:live"})
                              << QStringList({".0.jpg.part", ".0.jpg.1.part"});
    QTest::newRow("a symbolic link") << QStringList({".0.jpg.part:link"}) << QStringList({".0.jpg.part"});
    QTest::newRow("a folder") << QStringList({".0.jpg.part:folder"}) << QStringList({".0.jpg.part"});
}

void TestReplacingFile::whatADownloadFindsUnderTheName()
{
    QFETCH(QStringList, found);
    QFETCH(QStringList, left);
    ScriptedServer server;
    server.setAnswer("/thumb", ScriptedServer::ok("picture", "image/jpeg"));
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath("outside");
    QVERIFY(writeFile(outside, "outside"));
    const QString target = dir.filePath("0.jpg");
    QVERIFY(writeFile(target, "old"));

    std::vector<std::unique_ptr<Held>> held;
    for (const QString &entry : found) {
        const QString name = entry.section(u':', 0, 0);
        const QString kind = entry.section(u':', 1);
        const QString path = dir.filePath(name);
        if (kind == u"link") {
            QVERIFY(testsupport::makeLink(outside, path));
        } else if (kind == u"folder") {
            QVERIFY(QDir().mkpath(path));
        } else {
            QVERIFY(writeFile(path, "part of another transfer"));
            if (kind == u"live") {
                held.push_back(std::make_unique<Held>(path));
                QVERIFY(held.back()->held());
            }
        }
    }

    QVERIFY(HttpFileDownloader().downloadToFile(server.base() + "/thumb", target, 1024));
    QCOMPARE(readFile(target), QByteArray("picture"));
    QStringList expected = left;
    expected.append("0.jpg");
    expected.sort();
    QCOMPARE(folderEntries(dir.path()), expected);
    for (const QString &entry : found) {
        const QString path = dir.filePath(entry.section(u':', 0, 0));
        if (entry.endsWith(u":live"))
            QCOMPARE(readFile(path), QByteArray("part of another transfer"));
    }
    QCOMPARE(readFile(outside), QByteArray("outside"));
}

QTEST_GUILESS_MAIN(TestReplacingFile)
#include "tst_platform_replacingfile.moc"
