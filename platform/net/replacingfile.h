#pragma once

#include <QByteArrayView>
#include <QString>

namespace platform::net {

// A file written beside its target under a temporary name that replaces the target in one rename when it is
// committed; dropped without a commit, it leaves the target as it was and removes itself. Unlike QSaveFile it
// does not force the data to disk: an answer or a thumbnail must be whole or absent, not durable, and a sync per
// thumbnail would cost more than the transfer itself. Its writes go straight to the system, unbuffered: each is
// one piece of a body as it came from the network.
//
// The temporary name is fixed by the target, ".NAME.part" beside a target NAME, so that what a killed process
// left there is found by the next transfer of the same target, which removes it. The file is held under an
// advisory lock (flock) for as long as it is written, which tells a live writer's file from a dead one's: a
// locked file is never removed, and a transfer that finds one takes the next free name of the series
// ".NAME.1.part", ".NAME.2.part" and so on, so that transfers of one target, in one process or several, never
// write into one another's file. An open that met a file under a name (its own first name taken, live or dead)
// also removes dead files further along the series, up to the first name that is free; one whose first name was
// free looks no further, so that the common case costs no look at the disk beyond the file itself (what a
// transfer killed while another of its target ran left further along is then removed by the next transfer that
// meets a file under the first name).
class ReplacingFile
{
public:
    static constexpr int maxSlots = 16; // names of the series tried before open() gives up

    explicit ReplacingFile(const QString &target);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile &) = delete;
    ReplacingFile &operator=(const ReplacingFile &) = delete;

    bool open();
    bool write(QByteArrayView bytes);
    bool commit();

    // The open file's descriptor, for writes at offsets (pwrite) from other threads; they bypass this object's
    // own position, so they must not be mixed with write(), and must all have ended before commit().
    int handle() const { return m_handle; }
    // Why open() failed.
    QString errorString() const { return m_error; }
    // Where the file is written until it is committed.
    QString temporaryName() const { return m_temporary; }

    // The temporary name of target in the given place of the series (0: the first one tried).
    static QString temporaryNameOf(const QString &target, int slot = 0);

private:
    QString m_target;
    QString m_temporary; // the temporary file's name while it exists
    int m_handle = -1;   // open, and locked, from open() until the commit or the end
    QString m_error;
    bool m_failed = false;
};

} // namespace platform::net
