#include "platform/net/replacingfile.h"

#include <QFileInfo>

#include <cstdio>

namespace platform::net {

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
    m_file.close();
    // rename(2) replaces an existing target in one step, which QFile::rename refuses to do.
    if (std::rename(QFile::encodeName(m_file.fileName()).constData(), QFile::encodeName(m_target).constData()) != 0)
        return false;
    m_file.setAutoRemove(false);
    return true;
}

} // namespace platform::net
