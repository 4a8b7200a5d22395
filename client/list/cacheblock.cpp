#include "client/list/cacheblock.h"

#include "platform/core/failure.h"

#include <QImageWriter>
#include <QtEndian>

#include <cstring>
#include <limits>

namespace client::list {

namespace {

const QString kReadError = QStringLiteral("Stream read error");
const QString kWriteError = QStringLiteral("Stream write error");

void writeExactly(QIODevice &target, const char *data, qint64 size)
{
    if (size > 0 && target.write(data, size) != size)
        throw platform::core::Failure(kWriteError);
}

QByteArray readExactly(QIODevice &source, qint64 size)
{
    // Blocks are made in this process, but a length that the source cannot hold is refused before
    // anything is allocated for it.
    if (!source.isSequential() && source.bytesAvailable() < size)
        throw platform::core::Failure(kReadError);
    QByteArray bytes = source.read(size);
    if (bytes.size() != size)
        throw platform::core::Failure(kReadError);
    return bytes;
}

// A 32-bit picture as a BMP file image: its rows from the top down (a negative height), 32 bits a pixel with the
// fourth byte unused (BI_RGB), which are a QImage's RGB32 rows byte for byte on a little-endian machine. The
// headers take 54 bytes; the rows start at 56, so that after the block's 4-byte length they begin on a 4-byte
// boundary of the block, where a QImage may read them in place.
constexpr int kFileHeaderBytes = 14;
constexpr int kInfoHeaderBytes = 40;
constexpr int kRowsOffset = 56;
constexpr quint16 kBitsPerPixel = 32;
constexpr int kPixelsPerMetre = 2835; // 72 dots an inch

template<typename T>
void put(QByteArray &bytes, qsizetype at, T value)
{
    qToLittleEndian(value, bytes.data() + at);
}

template<typename T>
T get(const char *bytes)
{
    return qFromLittleEndian<T>(bytes);
}

bool writesRowsInPlace(const QImage &graphic)
{
    return graphic.format() == QImage::Format_RGB32 && Q_BYTE_ORDER == Q_LITTLE_ENDIAN && graphic.width() > 0
           && graphic.height() > 0;
}

QByteArray topDownBitmap(const QImage &graphic)
{
    const qsizetype rowBytes = qsizetype(graphic.width()) * 4;
    const qsizetype pixelBytes = rowBytes * graphic.height();
    QByteArray bytes(kRowsOffset + pixelBytes, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    put<quint32>(bytes, 2, quint32(bytes.size()));
    put<quint32>(bytes, 10, kRowsOffset);
    put<quint32>(bytes, kFileHeaderBytes, kInfoHeaderBytes);
    put<qint32>(bytes, kFileHeaderBytes + 4, graphic.width());
    put<qint32>(bytes, kFileHeaderBytes + 8, -graphic.height());
    put<quint16>(bytes, kFileHeaderBytes + 12, 1);
    put<quint16>(bytes, kFileHeaderBytes + 14, kBitsPerPixel);
    put<quint32>(bytes, kFileHeaderBytes + 16, 0); // BI_RGB
    put<quint32>(bytes, kFileHeaderBytes + 20, quint32(pixelBytes));
    put<qint32>(bytes, kFileHeaderBytes + 24, kPixelsPerMetre);
    put<qint32>(bytes, kFileHeaderBytes + 28, kPixelsPerMetre);
    for (int y = 0; y < graphic.height(); ++y)
        std::memcpy(bytes.data() + kRowsOffset + y * rowBytes, graphic.constScanLine(y), size_t(rowBytes));
    return bytes;
}

// Where a block holds its picture as topDownBitmap() writes it, the picture's size; else an empty size.
QSize rowsInPlace(const QByteArray &block)
{
    constexpr qsizetype headerEnd = 4 + kRowsOffset;
    if (Q_BYTE_ORDER != Q_LITTLE_ENDIAN || block.size() < headerEnd)
        return {};
    const char *bmp = block.constData() + 4;
    const qint32 width = get<qint32>(bmp + kFileHeaderBytes + 4);
    const qint32 height = get<qint32>(bmp + kFileHeaderBytes + 8);
    const bool layout = get<qint32>(block.constData()) == block.size() - 4 && bmp[0] == 'B' && bmp[1] == 'M'
                        && get<quint32>(bmp + 10) == quint32(kRowsOffset)
                        && get<quint32>(bmp + kFileHeaderBytes) == quint32(kInfoHeaderBytes)
                        && get<quint16>(bmp + kFileHeaderBytes + 14) == kBitsPerPixel
                        && get<quint32>(bmp + kFileHeaderBytes + 16) == 0;
    if (!layout || width <= 0 || height >= 0 || height == std::numeric_limits<qint32>::min())
        return {};
    const qint64 rowBytes = qint64(width) * 4;
    const qint64 pixelBytes = block.size() - headerEnd;
    if (pixelBytes % rowBytes != 0 || pixelBytes / rowBytes != -qint64(height))
        return {};
    if (reinterpret_cast<quintptr>(block.constData() + headerEnd) % alignof(quint32) != 0)
        return {};
    return {width, -height};
}

} // namespace

void WriteStreamBlock(QIODevice &target, const QBuffer &source)
{
    const QByteArray &content = source.data();
    if (content.size() > std::numeric_limits<qint32>::max())
        throw platform::core::Failure(kWriteError);
    const qint32 length = qToLittleEndian(qint32(content.size()));
    writeExactly(target, reinterpret_cast<const char *>(&length), sizeof length);
    writeExactly(target, content.constData(), content.size());
}

void SaveGraphicBlock(QIODevice &target, const QImage *graphic)
{
    if (!graphic) {
        const qint32 none = 0;
        writeExactly(target, reinterpret_cast<const char *>(&none), sizeof none);
        return;
    }
    QBuffer picture;
    picture.open(QIODevice::WriteOnly);
    if (writesRowsInPlace(*graphic)) {
        picture.buffer() = topDownBitmap(*graphic);
    } else if (!graphic->isNull()) {
        QImageWriter writer(&picture, "bmp");
        if (!writer.write(*graphic))
            throw platform::core::Failure(writer.errorString());
    }
    WriteStreamBlock(target, picture);
}

bool ReadStreamBlock(QIODevice &source, QBuffer &target)
{
    const QByteArray header = readExactly(source, sizeof(qint32));
    const qint32 length = qFromLittleEndian<qint32>(header.constData());
    if (length < 1)
        return false;
    target.buffer() = readExactly(source, length);
    return true;
}

bool LoadGraphicBlock(QIODevice &source, QImage *graphic)
{
    QBuffer picture;
    if (!ReadStreamBlock(source, picture) || !graphic)
        return false;
    if (!graphic->loadFromData(picture.data(), "BMP"))
        throw platform::core::Failure(QStringLiteral("Bitmap image is not valid"));
    return true;
}

QImage PictureOfBlock(const QByteArray &block)
{
    const QSize size = rowsInPlace(block);
    if (size.isEmpty()) {
        QBuffer source;
        source.setData(block);
        source.open(QIODevice::ReadOnly);
        QImage picture;
        if (!LoadGraphicBlock(source, &picture))
            return {};
        return picture;
    }
    // The image holds a share of the block, so its rows live as long as it does, whatever becomes of the item.
    auto *held = new QByteArray(block);
    const auto *rows = reinterpret_cast<const uchar *>(held->constData()) + 4 + kRowsOffset;
    return QImage(rows, size.width(), size.height(), qsizetype(size.width()) * 4, QImage::Format_RGB32,
                  [](void *share) { delete static_cast<QByteArray *>(share); }, held);
}

} // namespace client::list
