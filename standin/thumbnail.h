#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>

namespace standin {

// The thumbnail of the video at an index: 120 x 90, a background colour of its own, the index in digits for
// the eye, and the index as two rows of eight black-or-white blocks along the bottom for a test to read back,
// even from a scaled copy. Drawn without fonts, so it needs no window system.
QColor thumbnailColour(int index);
QImage paintThumbnail(int index);
QByteArray encodeJpeg(const QImage &image);

// The index coded in the blocks of a picture made by paintThumbnail (after JPEG, scaling or both).
int readThumbnailIndex(const QImage &image);

} // namespace standin
