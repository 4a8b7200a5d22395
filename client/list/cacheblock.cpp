#include "client/list/cacheblock.h"

#include "platform/core/failure.h"

#include <QImageWriter>
#include <QtEndian>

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
    if (!graphic->isNull()) {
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

} // namespace client::list
