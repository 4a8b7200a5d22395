#include "platform/net/replacingfile.h"

#include <QFileInfo>

#include <cstdio>

#include <sys/stat.h>

namespace platform::net {

namespace {

// What a newly created file gets: read and write for everyone, less the process's umask. The mask is read from
// /proc, because umask(2) tells it only by setting it, which would race with files that other threads create.
mode_t newFileMode()
{
    mode_t mask = 022;
    QFile status(QStringLiteral("/proc/self/status"));
    // Read whole: a file of /proc has no size, so it would seem to be at its end from the start.
    if (status.open(QIODevice::ReadOnly)) {
        const QByteArray text = status.readAll();
        for (const QByteArray &line : text.split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint value = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    mask = value & 0777;
                break;
            }
        }
    }
    return 0666 & ~mask;
}

} // namespace

ReplacingFile::ReplacingFile(const QString &target) : m_target(target)
{
    const QFileInfo info(target);
    m_file.setFileTemplate(info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
}

bool ReplacingFile::open()
{
    return !m_target.isEmpty() && m_file.open();
}

bool ReplacingFile::write(const QByteArray &bytes)
{
    if (!m_failed && m_file.write(bytes) != bytes.size())
        m_failed = true;
    return !m_failed;
}

bool ReplacingFile::commit()
{
    if (m_failed || !m_file.flush())
        return false;
    // A temporary file is made for its owner alone; the file it becomes gets the mode any new file would.
    // A file system that keeps no modes may refuse: the file is whole all the same.
    ::fchmod(m_file.handle(), newFileMode());
    m_file.close();
    // rename(2) replaces an existing target in one step, which QFile::rename refuses to do.
    if (std::rename(QFile::encodeName(m_file.fileName()).constData(), QFile::encodeName(m_target).constData()) != 0)
        return false;
    m_file.setAutoRemove(false);
    return true;
}

} // namespace platform::net
