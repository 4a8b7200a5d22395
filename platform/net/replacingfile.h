#pragma once

#include <QByteArrayView>
#include <QFile>
#include <QString>

namespace platform::net {

// A file written beside its target under a temporary name that replaces the target in one rename when it is
// committed; dropped without a commit, it leaves the target as it was and removes itself. Unlike QSaveFile it
// does not force the data to disk: an answer or a thumbnail must be whole or absent, not durable, and a sync per
// thumbnail would cost more than the transfer itself.
class ReplacingFile
{
public:
    explicit ReplacingFile(const QString &target);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile &) = delete;
    ReplacingFile &operator=(const ReplacingFile &) = delete;

    bool open();
    bool write(QByteArrayView bytes);
    bool commit();

private:
    QString m_target;
    QString m_temporary; // the temporary file's name while it exists
    QFile m_file;
    bool m_failed = false;
};

} // namespace platform::net
