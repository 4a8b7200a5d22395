#pragma once

#include "standin/bodysource.h"

namespace standin {

// A part of another body, [offset, offset + length), repeated to any size: an answer far larger than any the
// catalogue makes, or one that never ends, served without being held in memory. An empty part repeats blanks.
class RepeatedBody final : public BodySource
{
public:
    RepeatedBody(std::shared_ptr<const BodySource> unit, qint64 offset, qint64 length, qint64 size);
    qint64 size() const override { return m_size; }
    void read(qint64 offset, char *dst, qint64 length) const override;

private:
    std::shared_ptr<const BodySource> m_unit;
    qint64 m_offset;
    qint64 m_length;
    qint64 m_size;
};

} // namespace standin
