/*
 * Tests removeNonFolderEntries by filling a temporary "Temp" folder with every kind of non-folder
 * entry: plain, hidden and read-only files, a FIFO, a socket and symlinks to a file, a folder and
 * nothing. It then checks that exactly those entries go, while subfolders and their contents stay.
 * Further cases cover an empty folder, a missing folder and a plain file standing where the folder
 * should be. The two local helpers create a socket file and detect a symlink without following it.
 */
#include "platform/fs/folderentries.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

using platform::fs::removeNonFolderEntries;
using testsupport::folderEntries;
using testsupport::makeFifo;
using testsupport::makeLink;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// A socket file, bound and then left behind by its closed socket.
bool makeSocketFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    // The zero-initialised address keeps at least one zero byte after the copied name, so a name
    // that fills sun_path would lose its terminator and is refused.
    if (std::size_t(name.size()) >= sizeof(address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    // A successful bind creates the socket file on disk, and closing the descriptor leaves that
    // file behind.
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound;
}

bool isLink(const QString &path)
{
    struct stat status {};
    // lstat is used so a link is seen as a link, even when it points at a folder that stat would
    // report as a directory.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISLNK(status.st_mode);
}

} // namespace

class PlatformFsTest : public QObject
{
    Q_OBJECT

private slots:
    void removesEveryEntryButFolders();
    void emptyFolderStays();
    void missingFolderIsNotCreated();
    void fileInPlaceOfTheFolderStays();
};

void PlatformFsTest::removesEveryEntryButFolders()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString temp = root.filePath(QStringLiteral("Temp"));
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("Temp/sub")));
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("Temp/.hidden folder")));
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("outside folder")));
    const QString outside = root.filePath(QStringLiteral("outside.jpg"));
    const QString outsideInFolder = root.filePath(QStringLiteral("outside folder/kept.jpg"));
    QVERIFY(writeFile(outside, "outside bytes"));
    QVERIFY(writeFile(outsideInFolder, "kept bytes"));

    QVERIFY(writeFile(temp + QStringLiteral("/0.jpg"), "zero"));
    QVERIFY(writeFile(temp + QStringLiteral("/1.jpg"), "one"));
    QVERIFY(writeFile(temp + QStringLiteral("/.hidden"), "hidden"));
    QVERIFY(writeFile(temp + QStringLiteral("/read only.jpg"), "read only"));
    // With only owner-read permission left, the file is still expected to be removed, since
    // deletion depends on the folder's permissions.
    QVERIFY(QFile::setPermissions(temp + QStringLiteral("/read only.jpg"), QFile::ReadOwner));
    QVERIFY(makeFifo(temp + QStringLiteral("/pipe")));
    QVERIFY(makeSocketFile(temp + QStringLiteral("/socket")));
    QVERIFY(makeLink(outside, temp + QStringLiteral("/link to a file")));
    QVERIFY(makeLink(root.filePath(QStringLiteral("outside folder")), temp + QStringLiteral("/link to a folder")));
    // The target "gone" is never created, so this link dangles but still counts as an entry.
    QVERIFY(makeLink(root.filePath(QStringLiteral("gone")), temp + QStringLiteral("/link to nothing")));
    QVERIFY(writeFile(temp + QStringLiteral("/sub/x.jpg"), "in sub"));
    QVERIFY(writeFile(temp + QStringLiteral("/sub/.y"), "hidden in sub"));
    QVERIFY(writeFile(temp + QStringLiteral("/.hidden folder/z.jpg"), "in hidden folder"));
    // Eleven entries: nine non-folders (four files, pipe, socket, three links) plus "sub" and
    // ".hidden folder".
    QCOMPARE(folderEntries(temp).size(), 11);

    // The nine non-folders above are removed, and the entries inside the two subfolders are not
    // touched.
    QCOMPARE(removeNonFolderEntries(temp), 9);

    QCOMPARE(folderEntries(temp), (QStringList{".hidden folder", "sub"}));
    QCOMPARE(folderEntries(temp + QStringLiteral("/sub")), (QStringList{".y", "x.jpg"}));
    QCOMPARE(readFile(temp + QStringLiteral("/sub/x.jpg")), QByteArray("in sub"));
    QCOMPARE(folderEntries(temp + QStringLiteral("/.hidden folder")), QStringList{"z.jpg"});
    // What the links pointed at is untouched.
    QCOMPARE(readFile(outside), QByteArray("outside bytes"));
    QCOMPARE(readFile(outsideInFolder), QByteArray("kept bytes"));
    // The link to a folder must be removed as a link, not kept as if it were a folder.
    QVERIFY(!isLink(temp + QStringLiteral("/link to a folder")));

    // A second walk finds nothing more to remove.
    QCOMPARE(removeNonFolderEntries(temp), 0);
    QCOMPARE(folderEntries(temp), (QStringList{".hidden folder", "sub"}));
}

void PlatformFsTest::emptyFolderStays()
{
    QTemporaryDir root;
    const QString temp = root.filePath(QStringLiteral("Temp"));
    QVERIFY(QDir(root.path()).mkdir(QStringLiteral("Temp")));
    // An existing empty folder yields 0 and must itself survive, as checked against root below.
    QCOMPARE(removeNonFolderEntries(temp), 0);
    QCOMPARE(folderEntries(temp), QStringList());
    QCOMPARE(folderEntries(root.path()), QStringList{"Temp"});
}

void PlatformFsTest::missingFolderIsNotCreated()
{
    QTemporaryDir root;
    const QString temp = root.filePath(QStringLiteral("Temp"));
    QCOMPARE(removeNonFolderEntries(temp), 0);
    // The test expects folderEntries to report a nonexistent folder as the single name
    // "<missing>".
    QCOMPARE(folderEntries(temp), QStringList{"<missing>"});
    // The root stays empty, which shows the call did not create "Temp".
    QCOMPARE(folderEntries(root.path()), QStringList());
}

void PlatformFsTest::fileInPlaceOfTheFolderStays()
{
    QTemporaryDir root;
    const QString temp = root.filePath(QStringLiteral("Temp"));
    QVERIFY(writeFile(temp, "not a folder"));
    // A plain file at the folder path is neither removed nor changed.
    QCOMPARE(removeNonFolderEntries(temp), 0);
    QCOMPARE(readFile(temp), QByteArray("not a folder"));
}

// The tests need no GUI, so a non-GUI main runs them.
QTEST_GUILESS_MAIN(PlatformFsTest)

#include "tst_platform_fs.moc"
