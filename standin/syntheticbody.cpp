/*
 * Produces the bytes of a synthetic video at any offset without storing them: the 13-byte FLV
 * header first, then bytes cut from 64-bit words, each word derived from its index alone.
 */
#include "standin/syntheticbody.h"

#include "standin/mix.h"

#include <QtEndian>

#include <cstring>

namespace standin {

namespace {

// "FLV", version 1, video only, header length 9, then the first (empty) previous-tag-size field.
constexpr char flvHeader[13] = {'F', 'L', 'V', 1, 1, 0, 0, 0, 9, 0, 0, 0, 0};

} // namespace

void SyntheticBody::fill(qint64 offset, char *dst, qint64 length)
{
    while (length > 0 && offset < qint64(sizeof flvHeader)) {
        *dst++ = flvHeader[offset++];
        --length;
    }
    while (length > 0) {
        // Word n covers offsets 8n to 8n+7, and byte i of it comes from bits 8i upward. Offset 13
        // with length 5 takes bytes 5 to 7 of word 1, then bytes 0 and 1 of word 2.
        const quint64 word = mix64(quint64(offset / 8) ^ 0x5A17E71CULL);
        const int within = int(offset % 8);
        if (within == 0 && length >= 8) {
            const quint64 little = qToLittleEndian(word);
            std::memcpy(dst, &little, 8);
            dst += 8;
            offset += 8;
            length -= 8;
            continue;
        }
        const int take = int(qMin<qint64>(8 - within, length));
        for (int i = 0; i < take; ++i)
            dst[i] = char((word >> (8 * (within + i))) & 0xFF);
        dst += take;
        offset += take;
        length -= take;
    }
}

QByteArray SyntheticBody::bytes(qint64 offset, qint64 length)
{
    QByteArray out(length, Qt::Uninitialized);
    fill(offset, out.data(), length);
    return out;
}

} // namespace standin
