#include "client/service/storedpicture.h"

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
    QByteArray bytes = file.readAll();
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
