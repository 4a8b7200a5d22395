/*
 * Inflates one gzip member with zlib, 64 KiB of output at a time, and returns the bytes only when
 * the stream ends cleanly exactly at the end of the input.
 */
#include "gunzip.h"

#include <zlib.h>

#include <cstring>

std::optional<QByteArray> gunzip(const QByteArray &member)
{
    z_stream stream;
    std::memset(&stream, 0, sizeof stream);
    // Window bits 15 + 16 make zlib expect a gzip header and trailer, which includes the CRC and
    // length check.
    if (inflateInit2(&stream, 15 + 16) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(member.constData()));
    stream.avail_in = uInt(member.size());
    QByteArray out;
    char chunk[64 * 1024];
    int rc = Z_OK;
    while (rc == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(chunk);
        stream.avail_out = sizeof chunk;
        rc = inflate(&stream, Z_NO_FLUSH);
        out.append(chunk, qsizetype(sizeof chunk - stream.avail_out));
    }
    // Z_STREAM_END is reached only when the trailer checks out. Any byte left after the member
    // keeps avail_in above 0, so a member followed by more data is refused.
    const bool whole = rc == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    return whole ? std::optional<QByteArray>(out) : std::nullopt;
}
