#include "standin/thumbnail.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

namespace standin {

namespace {

constexpr int width = 120;
constexpr int height = 90;
constexpr int blockSize = 15;  // 8 blocks fill the width
constexpr int codeTop = 60;    // two rows of blocks below this line

// Seven-segment digits: bits a (top), b (top right), c (bottom right), d (bottom), e (bottom left),
// f (top left), g (middle).
constexpr unsigned char segments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

void drawDigit(QPainter &painter, int x, int y, int digit, const QColor &colour)
{
    constexpr int w = 12, h = 24, t = 3;
    const QRect parts[7] = {
        {x, y, w, t},                   // a
        {x + w - t, y, t, h / 2},       // b
        {x + w - t, y + h / 2, t, h / 2}, // c
        {x, y + h - t, w, t},           // d
        {x, y + h / 2, t, h / 2},       // e
        {x, y, t, h / 2},               // f
        {x, y + (h - t) / 2, w, t},     // g
    };
    for (int s = 0; s < 7; ++s) {
        if (segments[digit] & (1 << s))
            painter.fillRect(parts[s], colour);
    }
}

} // namespace

QColor thumbnailColour(int index)
{
    // Consecutive indexes lie a golden angle apart on the hue circle.
    const int hue = int((qint64(index) * 137508 / 1000) % 360);
    return QColor::fromHsv(hue, 190, 225);
}

QImage paintThumbnail(int index)
{
    QImage image(width, height, QImage::Format_RGB32);
    const QColor background = thumbnailColour(index);
    image.fill(background);
    QPainter painter(&image);

    const QString digits = QString::number(index);
    const QColor ink = qGray(background.rgb()) > 140 ? Qt::black : Qt::white;
    const int textWidth = int(digits.size()) * 16 - 4;
    for (qsizetype i = 0; i < digits.size(); ++i)
        drawDigit(painter, (width - textWidth) / 2 + int(i) * 16, 18, digits.at(i).digitValue(), ink);

    painter.fillRect(0, codeTop, width, height - codeTop, Qt::white);
    for (int bit = 0; bit < 16; ++bit) {
        if (index & (0x8000 >> bit))
            painter.fillRect((bit % 8) * blockSize, codeTop + (bit / 8) * blockSize, blockSize, blockSize, Qt::black);
    }
    return image;
}

QByteArray encodeJpeg(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.write(image);
    return bytes;
}

int readThumbnailIndex(const QImage &image)
{
    if (image.isNull())
        return -1;
    int index = 0;
    for (int bit = 0; bit < 16; ++bit) {
        const int x = ((bit % 8) * blockSize + blockSize / 2) * image.width() / width;
        const int y = (codeTop + (bit / 8) * blockSize + blockSize / 2) * image.height() / height;
        if (qGray(image.pixel(x, y)) < 128)
            index |= 0x8000 >> bit;
    }
    return index;
}

} // namespace standin
