/*
 * Keeps a body in memory: read copies from the held bytes, and memoryBody shares it as a read-only
 * source.
 */
#include "standin/bodysource.h"

#include <cstring>

namespace standin {

void MemoryBody::read(qint64 offset, char *dst, qint64 length) const
{
    std::memcpy(dst, m_bytes.constData() + offset, size_t(length));
}

std::shared_ptr<const BodySource> memoryBody(QByteArray bytes)
{
    return std::make_shared<const MemoryBody>(std::move(bytes));
}

} // namespace standin
