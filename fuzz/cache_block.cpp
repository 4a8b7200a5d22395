// The thumbnail cache blocks: arbitrary bytes read as blocks, blocks written from the input read back, and a
// picture built from the input saved and loaded.
// Properties: reading never goes past its block (a block with a picture consumes 4 + n bytes, one without
// consumes 4) and fails only with "Stream read error" or, for a picture, "Bitmap image is not valid",
// leaving a read target untouched when it holds no picture; a block written from any bytes reads back as
// those bytes, also with another block behind it; a saved picture loads back with its size and, when it has
// no alpha, its pixels.
#include "client/list/cacheblock.h"
#include "fuzz/support/fuzzcheck.h"
#include "fuzz/support/fuzzinput.h"
#include "platform/core/failure.h"

#include <QtEndian>

using namespace client::list;

namespace {

const QString ReadError = QStringLiteral("Stream read error");
const QString PictureError = QStringLiteral("Bitmap image is not valid");

qint32 lengthAt(const QByteArray &bytes, qint64 pos)
{
    return qFromLittleEndian<qint32>(bytes.constData() + pos);
}

// Reads blocks off the bytes until they end or a read fails.
void readArbitrary(const QByteArray &bytes, bool asPicture)
{
    QBuffer source;
    source.setData(bytes);
    source.open(QIODevice::ReadOnly);
    const QByteArray untouched("untouched");
    while (!source.atEnd()) {
        const qint64 start = source.pos();
        const qint64 left = bytes.size() - start;
        const qint32 n = left >= 4 ? lengthAt(bytes, start) : 0;
        const bool fits = left >= 4 && qint64(n) <= left - 4;
        try {
            bool held = false;
            QBuffer target;
            target.setData(untouched);
            if (asPicture) {
                QImage picture;
                held = LoadGraphicBlock(source, &picture);
                FUZZ_CHECK(!held || !picture.isNull());
            } else {
                held = ReadStreamBlock(source, target);
                FUZZ_CHECK(held ? target.data() == bytes.mid(start + 4, n) : target.data() == untouched);
                FUZZ_CHECK(target.pos() == 0);
            }
            FUZZ_CHECK(fits, QStringLiteral("a block of %1 bytes read from %2").arg(n).arg(left));
            FUZZ_CHECK(held == (n > 0));
            FUZZ_CHECK(source.pos() == start + 4 + qMax<qint64>(n, 0),
                       QStringLiteral("at %1 after a block of %2 from %3").arg(source.pos()).arg(n).arg(start));
        } catch (const platform::core::Failure &error) {
            if (error.message() == ReadError) {
                FUZZ_CHECK(!fits, QStringLiteral("a block of %1 bytes refused with %2 left").arg(n).arg(left));
            } else {
                FUZZ_CHECK(asPicture && fits && n > 0 && error.message() == PictureError, error.message());
            }
            return;
        }
    }
}

void roundTrip(const QByteArray &bytes, qsizetype cut)
{
    QBuffer first;
    first.setData(bytes.left(cut));
    first.open(QIODevice::ReadOnly);
    first.seek(first.size());   // the whole content is written, whatever the position
    QBuffer second;
    second.setData(bytes.mid(cut));

    QBuffer blocks;
    blocks.open(QIODevice::ReadWrite);
    WriteStreamBlock(blocks, first);
    WriteStreamBlock(blocks, second);
    FUZZ_CHECK(blocks.size() == 8 + bytes.size());

    blocks.seek(0);
    for (const QByteArray &expected : {bytes.left(cut), bytes.mid(cut)}) {
        QBuffer target;
        const bool held = ReadStreamBlock(blocks, target);
        FUZZ_CHECK(held == !expected.isEmpty());
        FUZZ_CHECK(target.data() == expected, QStringLiteral("%1 bytes back of %2").arg(target.size()).arg(expected.size()));
    }
    FUZZ_CHECK(blocks.atEnd());
}

const QImage::Format Formats[] = {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_RGB888,
                                   QImage::Format_Indexed8, QImage::Format_Mono, QImage::Format_Grayscale8,
                                   QImage::Format_RGB16, QImage::Format_ARGB32_Premultiplied};

// A picture of up to 63 x 63 pixels of the format the input names, its pixels from the input.
QImage pictureOf(const QByteArray &bytes)
{
    if (bytes.size() < 3)
        return {};
    const int width = bytes[0] & 0x3F;
    const int height = bytes[1] & 0x3F;
    QImage picture(width, height, Formats[uchar(bytes[2]) % std::size(Formats)]);
    if (picture.isNull())
        return picture;
    if (picture.format() == QImage::Format_Indexed8)
        picture.setColorCount(256);
    if (picture.format() == QImage::Format_Mono)
        picture.setColorCount(2);
    for (int i = 0; i < picture.colorCount(); ++i)
        picture.setColor(i, qRgb(i, 255 - i, i / 2));
    const QByteArray pixels = bytes.mid(3);
    uchar *const bits = picture.bits();
    for (qsizetype i = 0; i < picture.sizeInBytes(); ++i)
        bits[i] = pixels.isEmpty() ? 0 : uchar(pixels[i % pixels.size()]);
    return picture;
}

void pictureRoundTrip(const QByteArray &bytes)
{
    const QImage picture = pictureOf(bytes);
    QBuffer block;
    block.open(QIODevice::ReadWrite);
    SaveGraphicBlock(block, &picture);
    FUZZ_CHECK(picture.isNull() == (block.size() == 4), QString::number(block.size()));
    block.seek(0);
    QImage back;
    const bool held = LoadGraphicBlock(block, &back);
    FUZZ_CHECK(held == !picture.isNull());
    FUZZ_CHECK(block.atEnd());
    if (!held)
        return;
    FUZZ_CHECK(back.size() == picture.size(),
               QStringLiteral("%1x%2 back as %3x%4")
                   .arg(picture.width()).arg(picture.height()).arg(back.width()).arg(back.height()));
    if (!picture.hasAlphaChannel()) {
        const QImage a = picture.convertToFormat(QImage::Format_RGB32);
        const QImage b = back.convertToFormat(QImage::Format_RGB32);
        FUZZ_CHECK(a == b, QStringLiteral("the pixels of format %1 changed").arg(int(picture.format())));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzzing::bytes(data, size);
    readArbitrary(bytes, false);
    readArbitrary(bytes, true);
    roundTrip(bytes, size == 0 ? 0 : qsizetype(data[0]) % (bytes.size() + 1));
    pictureRoundTrip(bytes);
    return 0;
}
