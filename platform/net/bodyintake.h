#pragma once

#include <QByteArrayView>
#include <QString>

#include <functional>

namespace platform::net {

// The body of a transfer's final answer on its way to whatever keeps it (a file, a buffer), bounded: it may hold
// at most maxBytes. The transfer is to end as a failure as soon as more arrives, or at the answer's head already
// when the length it announces is larger, and as soon as a piece cannot be kept (a full disk): reading on would
// only fill the disk or the memory with what is thrown away. Nothing beyond the bound is ever handed on.
class BodyIntake
{
public:
    // Keeps one piece of the body; false when it could not.
    using Keep = std::function<bool(QByteArrayView bytes)>;

    BodyIntake(qint64 maxBytes, Keep keep);

    // False, and the intake has failed, when a body of the announced length would pass the bound.
    bool admits(qint64 announcedLength);
    // Hands bytes on to be kept; false once the intake has failed, now or before.
    bool take(QByteArrayView bytes);

    bool failed() const { return !m_failure.isEmpty(); }
    // Why it failed: the transfer's error text.
    const QString &failure() const { return m_failure; }

private:
    bool fail(const QString &why);

    qint64 m_maxBytes;
    Keep m_keep;
    qint64 m_taken = 0;
    QString m_failure;
};

} // namespace platform::net
