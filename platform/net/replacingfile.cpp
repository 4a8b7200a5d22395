#include "platform/net/replacingfile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::net {

namespace {

// Tries at one name before the next is taken: each loses only to another transfer that took or cleared the name
// in the same moment.
constexpr int AttemptsPerName = 4;

enum class Found {
    Free,    // nothing under the name
    Cleared, // a dead transfer's file was there and is removed, or the name changed meanwhile: look again
    Live,    // a live transfer's file
    Foreign, // something this class never makes (no regular file, another owner's): left alone
};

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// What is under a temporary name that this object did not make. A file that no one holds is a dead transfer's,
// and is removed; it is removed while this holds its lock, so that no one else takes it for dead meanwhile.
Found clearDead(const QByteArray &name)
{
    struct stat named;
    if (::lstat(name.constData(), &named) != 0)
        return errno == ENOENT ? Found::Free : Found::Foreign;
    if (!S_ISREG(named.st_mode))
        return Found::Foreign;
    const int handle = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (handle < 0)
        return errno == ENOENT ? Found::Cleared : Found::Foreign;
    Found found = Found::Cleared;
    struct stat held;
    if (::flock(handle, LOCK_EX | LOCK_NB) != 0) {
        // Held by a live transfer; or a file system without locks, where a live file cannot be told from a dead
        // one, so none is removed.
        found = Found::Live;
    } else if (::fstat(handle, &held) != 0) {
        found = Found::Foreign;
    } else if (::lstat(name.constData(), &named) == 0 && sameFile(named, held)) {
        // Still the file that was locked (a transfer ending meanwhile may have renamed it away).
        if (::unlink(name.constData()) != 0)
            found = Found::Foreign;
    }
    ::close(handle);
    return found;
}

// Locks a file this object has just made. False when another transfer took it for a dead one's meanwhile (it
// holds it, or has removed it already).
bool holdNew(int handle)
{
    if (::flock(handle, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        return false;
    struct stat held;
    return ::fstat(handle, &held) == 0 && held.st_nlink > 0;
}

} // namespace

ReplacingFile::ReplacingFile(const QString &target) : m_target(target)
{
}

ReplacingFile::~ReplacingFile()
{
    // Removed while still locked: once unlocked, the name may be another transfer's at any moment.
    if (!m_temporary.isEmpty())
        ::unlink(QFile::encodeName(m_temporary).constData());
    if (m_handle >= 0)
        ::close(m_handle);
}

QString ReplacingFile::temporaryNameOf(const QString &target, int slot)
{
    const QFileInfo info(target);
    QString name = info.path() + QStringLiteral("/.") + info.fileName();
    if (slot > 0)
        name += QLatin1Char('.') + QString::number(slot);
    return name + QStringLiteral(".part");
}

bool ReplacingFile::open()
{
    if (m_target.isEmpty() || !m_temporary.isEmpty())
        return false;
    for (int slot = 0; slot < maxSlots; ++slot) {
        const QString name = temporaryNameOf(m_target, slot);
        const QByteArray path = QFile::encodeName(name);
        for (int attempt = 0; attempt < AttemptsPerName; ++attempt) {
            // Created as any new file is, read and write for everyone less the process's umask, so the file it
            // becomes has the usual mode. (QTemporaryFile makes its files for their owner alone, and the umask
            // can only be learnt by setting it, which races with other threads, or from /proc, at a cost per
            // file.) A dead transfer's file is removed rather than taken over, so that its mode never carries on.
            const int handle = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (handle < 0) {
                if (errno != EEXIST) {
                    m_error = QString::fromLocal8Bit(std::strerror(errno));
                    return false;
                }
                if (clearDead(path) != Found::Cleared)
                    break; // a live transfer's, or not ours to remove: the next name
                continue;
            }
            if (!holdNew(handle)) {
                ::close(handle);
                continue;
            }
            m_temporary = name;
            m_handle = handle;
            // A transfer killed while another of this target ran may have left its file further along. Only a
            // transfer that met another's file, live or dead, looks there: when the first name was free, no
            // other transfer of the target is seen, and a name further along is a look at the disk per file
            // written for nothing.
            if (slot == 0 && attempt == 0)
                return true;
            for (int next = slot + 1; next < maxSlots; ++next) {
                if (clearDead(QFile::encodeName(temporaryNameOf(m_target, next))) == Found::Free)
                    break;
            }
            return true;
        }
    }
    m_error = QStringLiteral("Too many transfers write this file at once");
    return false;
}

bool ReplacingFile::write(QByteArrayView bytes)
{
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (!m_failed && left > 0) {
        const ssize_t written = m_handle >= 0 ? ::write(m_handle, data, size_t(left)) : -1;
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            m_failed = true;
            break;
        }
        data += written;
        left -= written;
    }
    return !m_failed;
}

bool ReplacingFile::commit()
{
    if (m_failed || m_handle < 0 || m_temporary.isEmpty())
        return false;
    // rename(2) replaces an existing target in one step, which QFile::rename refuses to do. Renamed while still
    // locked, as it is removed.
    if (std::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_target).constData()) != 0)
        return false;
    m_temporary.clear();
    ::close(m_handle);
    m_handle = -1;
    return true;
}

} // namespace platform::net
