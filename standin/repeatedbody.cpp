/*
 * Serves any byte range of a body of any size by folding each offset back into one part of another
 * body that repeats; when that part is empty, every byte is a blank.
 */
#include "standin/repeatedbody.h"

#include <cstring>

namespace standin {

RepeatedBody::RepeatedBody(std::shared_ptr<const BodySource> unit, qint64 offset, qint64 length, qint64 size)
    : m_unit(std::move(unit)), m_offset(offset), m_length(m_unit ? length : 0), m_size(size)
{
}

void RepeatedBody::read(qint64 offset, char *dst, qint64 length) const
{
    if (m_length <= 0) {
        std::memset(dst, ' ', size_t(length));
        return;
    }
    while (length > 0) {
        // With a 10-byte part, offset 25 and length 12, the loop reads 5 bytes from position 5 of
        // the part, then 7 bytes from its start.
        const qint64 within = offset % m_length;
        const qint64 take = qMin(length, m_length - within);
        m_unit->read(m_offset + within, dst, take);
        dst += take;
        offset += take;
        length -= take;
    }
}

} // namespace standin
