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

    // The open file's descriptor, for writes at offsets (pwrite) from other threads; they bypass this object's
    // own position and buffer, so they must not be mixed with write(), and must all have ended before commit().
    int handle() const { return m_file.handle(); }
    // Why open() failed.
    QString errorString() const { return m_error; }
    // Where the file is written until it is committed.
    QString temporaryName() const { return m_temporary; }

private:
    QString m_target;
    QString m_temporary; // the temporary file's name while it exists
    QFile m_file;
    QString m_error;
    bool m_failed = false;
};

} // namespace platform::net
