#pragma once

#include "standin/bodysource.h"

namespace standin {

// A video body of any size for download benchmarks: an FLV file header followed by pseudo-random bytes, each
// byte a pure function of its offset, so that a range or a finished download can be checked without a copy.
class SyntheticBody final : public BodySource
{
public:
    explicit SyntheticBody(qint64 size) : m_size(size) {}
    qint64 size() const override { return m_size; }
    void read(qint64 offset, char *dst, qint64 length) const override { fill(offset, dst, length); }

    // The bytes of every synthetic body at [offset, offset + length).
    static void fill(qint64 offset, char *dst, qint64 length);
    static QByteArray bytes(qint64 offset, qint64 length);

private:
    qint64 m_size;
};

} // namespace standin
