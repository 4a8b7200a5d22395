#pragma once

#include <QBuffer>
#include <QImage>
#include <QIODevice>

namespace client::list {

// The thumbnail cache block, an in-memory format: a signed 32-bit little-endian length n, then n bytes
// of the picture as a BMP file image. n = 0 holds no picture; a reader takes any n below 1 as none.
// A source that ends early fails with "Stream read error", a target that takes fewer bytes with
// "Stream write error" (platform::core::Failure).

// Writes the source's whole content, whatever its position, as one block.
void WriteStreamBlock(QIODevice &target, const QBuffer &source);
// Writes the picture as one block; no picture (or an empty one) gives the length 0 alone.
void SaveGraphicBlock(QIODevice &target, const QImage *graphic);
// Reads one block from the source's position into the target's content, leaving the target's position
// alone; false, with the target untouched, for a block without picture.
bool ReadStreamBlock(QIODevice &source, QBuffer &target);
// Reads one block and, when it holds a picture and a graphic is given, loads the graphic from it.
// The block is consumed either way.
bool LoadGraphicBlock(QIODevice &source, QImage *graphic);

// The picture of one block (a null image for a block without one), for drawing. A 32-bit picture is written as a
// BMP whose rows run from the top down, 32 bits a pixel, from an offset that keeps them aligned as a QImage's
// rows are: such a block is its own picture, and the image shares its memory (holding it as long as the image
// lives) instead of copying it. Any other block is read as LoadGraphicBlock reads it.
QImage PictureOfBlock(const QByteArray &block);

} // namespace client::list
