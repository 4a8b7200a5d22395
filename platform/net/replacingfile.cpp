#include "platform/net/replacingfile.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace platform::net {

namespace {

constexpr int NameAttempts = 100;

QString randomSuffix()
{
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix;
    for (int i = 0; i < 6; ++i)
        suffix += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    return suffix;
}

} // namespace

ReplacingFile::ReplacingFile(const QString &target) : m_target(target)
{
}

ReplacingFile::~ReplacingFile()
{
    m_file.close();
    if (!m_temporary.isEmpty())
        ::unlink(QFile::encodeName(m_temporary).constData());
}

bool ReplacingFile::open()
{
    if (m_target.isEmpty() || !m_temporary.isEmpty())
        return false;
    const QFileInfo info(m_target);
    const QString prefix = info.path() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.');
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        const QString name = prefix + randomSuffix();
        // Created as any new file is, read and write for everyone less the process's umask, so the file it
        // becomes has the usual mode. (QTemporaryFile makes its files for their owner alone, and the umask can
        // only be learnt by setting it, which races with other threads, or from /proc, at a cost per file.)
        const int handle = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (handle < 0) {
            if (errno == EEXIST)
                continue;
            m_error = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        m_temporary = name;
        if (!m_file.open(handle, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
            m_error = m_file.errorString();
            ::close(handle);
            return false;
        }
        return true;
    }
    m_error = QStringLiteral("No free temporary name beside the file");
    return false;
}

bool ReplacingFile::write(QByteArrayView bytes)
{
    if (!m_failed && m_file.write(bytes.data(), bytes.size()) != bytes.size())
        m_failed = true;
    return !m_failed;
}

bool ReplacingFile::commit()
{
    if (m_failed || !m_file.isOpen() || !m_file.flush())
        return false;
    m_file.close();
    // rename(2) replaces an existing target in one step, which QFile::rename refuses to do.
    if (std::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_target).constData()) != 0)
        return false;
    m_temporary.clear();
    return true;
}

} // namespace platform::net
