#include "client/service/storedpicture.h"

#include "client/service/thumbnailfile.h"
#include "platform/core/failure.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

namespace client::service {

QByteArray readStoredPicture(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw platform::core::Failure(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    // Whatever lies in the folder is read whole into memory and stored whole in the row: a file far beyond any
    // thumbnail (put there by hand, say) would take the memory and be stored cut or not at all.
    const auto tooLarge = [&] {
        return platform::core::Failure(QStringLiteral("The thumbnail file \"%1\" is larger than %2 MiB")
                                           .arg(fileName)
                                           .arg(maxThumbnailBytes / (1024 * 1024)));
    };
    if (file.size() > maxThumbnailBytes)
        throw tooLarge();
    // Read up to one byte past the bound, so that a file that grew meanwhile is caught as well.
    QByteArray bytes = file.read(maxThumbnailBytes + 1);
    if (bytes.size() > maxThumbnailBytes)
        throw tooLarge();
    if (file.error() != QFileDevice::NoError || bytes.size() < file.size())
        throw platform::core::Failure(QStringLiteral("Cannot read file \"%1\". %2").arg(fileName, file.errorString()));
    if (bytes.isEmpty())
        return bytes;
    // The header up to the picture's size: enough to know a JPEG from an error page or another format, which
    // Qt's own detection would take as well.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    reader.setAutoDetectImageFormat(false);
    if (!reader.canRead() || !reader.size().isValid())
        throw platform::core::Failure(QStringLiteral("JPEG error #%1").arg(NotAJpegError));
    return bytes;
}

} // namespace client::service
