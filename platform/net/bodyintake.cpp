/*
 * Enforces the intake's byte bound: a failure is recorded once, and from then on admits and take
 * both return false.
 */
#include "platform/net/bodyintake.h"

namespace platform::net {

BodyIntake::BodyIntake(qint64 maxBytes, Keep keep) : m_maxBytes(maxBytes), m_keep(std::move(keep))
{
}

bool BodyIntake::admits(qint64 announcedLength)
{
    if (failed())
        return false;
    return announcedLength <= m_maxBytes
        || fail(QStringLiteral("The answer announces %1 bytes, more than the %2 it may have")
                    .arg(announcedLength)
                    .arg(m_maxBytes));
}

bool BodyIntake::take(QByteArrayView bytes)
{
    if (failed())
        return false;
    // Compared with the room left rather than by adding to m_taken: with 100 bytes allowed and 90
    // taken, an 11-byte piece fails.
    if (bytes.size() > m_maxBytes - m_taken)
        return fail(QStringLiteral("The answer is larger than the %1 bytes it may have").arg(m_maxBytes));
    m_taken += bytes.size();
    // An empty keep only counts the bytes.
    return !m_keep || m_keep(bytes) || fail(QStringLiteral("The answer's body could not be kept"));
}

bool BodyIntake::fail(const QString &why)
{
    m_failure = why;
    return false;
}

} // namespace platform::net
