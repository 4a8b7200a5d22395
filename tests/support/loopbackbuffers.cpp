#include "tests/support/loopbackbuffers.h"

#include <QFile>
#include <QList>

namespace testsupport {

namespace {

// The largest size (the third value) of a buffer setting of the system; a generous guess when it cannot be read.
qint64 largest(const char *setting)
{
    QFile file(QString::fromLatin1(setting));
    if (file.open(QIODevice::ReadOnly)) {
        bool ok = false;
        const qint64 bytes = file.readAll().simplified().split(' ').value(2).toLongLong(&ok);
        if (ok && bytes > 0)
            return bytes;
    }
    return 32 * 1024 * 1024;
}

} // namespace

qint64 loopbackBufferBytes()
{
    const qint64 queuedAndReadAhead = 1024 * 1024 + 64 * 1024 * 1024;
    return largest("/proc/sys/net/ipv4/tcp_rmem") + largest("/proc/sys/net/ipv4/tcp_wmem") + queuedAndReadAhead;
}

} // namespace testsupport
