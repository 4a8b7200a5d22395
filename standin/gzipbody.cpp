/*
 * Produces gzip-encoded bodies in two ways. Bodies up to 16 MiB are read whole and compressed by
 * zlib into memory. Larger ones are wrapped by StoredGzipBody, which serves a valid gzip stream of
 * uncompressed stored deflate blocks, computed on demand from the plain source, so no copy of the
 * large body is held. The stored form needs the CRC of the whole plain body first, and
 * storedGzipBody works it out in one pass before building the wrapper.
 */
#include "standin/gzipbody.h"

#include <QtEndian>

#include <zlib.h>

#include <cstring>

namespace standin {

namespace {

constexpr qint64 inMemoryLimit = 16 * 1024 * 1024;
constexpr qint64 storedBlock = 65535;              // the largest stored deflate block
constexpr qint64 storedFrame = storedBlock + 5;    // with its header: final flag, LEN and NLEN
// Gzip magic, the deflate method, no flags and a zero modification time.
constexpr unsigned char gzipHeader[10] = {0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 0, 3};

class StoredGzipBody final : public BodySource
{
public:
    // m_blocks is at least 1, so an empty body still gets one final stored block of length 0. For
    // example, 150000 bytes give 3 blocks of 65535, 65535 and 18930. The trailer holds the CRC and
    // the size modulo 2^32, both little-endian.
    StoredGzipBody(std::shared_ptr<const BodySource> plain, quint32 crc)
        : m_plain(std::move(plain)), m_blocks(qMax<qint64>(1, (m_plain->size() + storedBlock - 1) / storedBlock))
    {
        qToLittleEndian<quint32>(crc, m_trailer);
        qToLittleEndian<quint32>(quint32(m_plain->size()), m_trailer + 4);
    }

    // For example, 150000 plain bytes give 10 + 15 + 150000 + 8 = 150033.
    qint64 size() const override { return 10 + 5 * m_blocks + m_plain->size() + 8; }

    void read(qint64 offset, char *dst, qint64 length) const override
    {
        const qint64 blocksEnd = 10 + 5 * m_blocks + m_plain->size();
        // The header, block heads and trailer are produced one byte per pass, while plain data is
        // copied in runs. offset and length must lie within size().
        while (length > 0) {
            qint64 take = 1;
            if (offset < 10) {
                *dst = char(gzipHeader[offset]);
            } else if (offset >= blocksEnd) {
                *dst = char(m_trailer[offset - blocksEnd]);
            } else {
                // Every frame but the last is full, so division finds the block. For example,
                // offset 65550 gives block 1, within 0, which is the first byte of block 1's head.
                const qint64 block = (offset - 10) / storedFrame;
                const qint64 within = (offset - 10) % storedFrame;
                const qint64 blockLength = block + 1 < m_blocks ? storedBlock
                                                                : m_plain->size() - storedBlock * (m_blocks - 1);
                if (within < 5) {
                    unsigned char head[5];
                    // Only the last block sets the final flag, and the type bits stay 0 for a
                    // stored block. NLEN is the ones' complement of LEN.
                    head[0] = block + 1 == m_blocks ? 1 : 0;
                    qToLittleEndian<quint16>(quint16(blockLength), head + 1);
                    qToLittleEndian<quint16>(quint16(~blockLength), head + 3);
                    *dst = char(head[within]);
                } else {
                    // The run is clipped at the end of the current block, so the next pass lands
                    // on the following block's head.
                    take = qMin(length, blockLength - (within - 5));
                    m_plain->read(block * storedBlock + within - 5, dst, take);
                }
            }
            dst += take;
            offset += take;
            length -= take;
        }
    }

private:
    // m_plain is declared before m_blocks, so it is already set when the initialiser of m_blocks
    // reads its size.
    std::shared_ptr<const BodySource> m_plain;
    qint64 m_blocks;
    unsigned char m_trailer[8];
};

} // namespace

QByteArray gzipCompress(const QByteArray &plain)
{
    z_stream stream;
    std::memset(&stream, 0, sizeof stream);
    // A windowBits of 15 + 16 makes zlib write the gzip header and trailer itself.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // deflateBound sizes the buffer so that a single Z_FINISH call can complete the stream. Any
    // result other than Z_STREAM_END returns an empty array.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(plain.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(plain.constData()));
    stream.avail_in = uInt(plain.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int rc = deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return rc == Z_STREAM_END ? out : QByteArray();
}

std::shared_ptr<const BodySource> gzipBody(const std::shared_ptr<const BodySource> &plain)
{
    const qint64 size = plain->size();
    if (size <= inMemoryLimit) {
        QByteArray bytes(size, Qt::Uninitialized);
        plain->read(0, bytes.data(), size);
        return memoryBody(gzipCompress(bytes));
    }
    return storedGzipBody(plain);
}

std::shared_ptr<const BodySource> storedGzipBody(const std::shared_ptr<const BodySource> &plain)
{
    const qint64 size = plain->size();
    // The trailer needs the CRC before any byte is served, so the whole body is read once here in
    // 1 MiB chunks.
    uLong crc = crc32(0, nullptr, 0);
    QByteArray chunk(1024 * 1024, Qt::Uninitialized);
    for (qint64 offset = 0; offset < size; offset += chunk.size()) {
        const qint64 take = qMin<qint64>(chunk.size(), size - offset);
        plain->read(offset, chunk.data(), take);
        crc = crc32(crc, reinterpret_cast<const Bytef *>(chunk.constData()), uInt(take));
    }
    return std::make_shared<const StoredGzipBody>(plain, quint32(crc));
}

} // namespace standin
