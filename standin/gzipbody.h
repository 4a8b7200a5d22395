#pragma once

#include "standin/bodysource.h"

namespace standin {

// A body sent with "Content-Encoding: gzip". Small bodies are compressed in memory; a large one is framed as
// stored (uncompressed) deflate blocks computed on the fly, so that its size is known ahead, it can be served
// in ranges, and it is never held in memory. Only its CRC needs one pass over the body, done here.
std::shared_ptr<const BodySource> gzipBody(const std::shared_ptr<const BodySource> &plain);

// The stored framing alone, whatever the size.
std::shared_ptr<const BodySource> storedGzipBody(const std::shared_ptr<const BodySource> &plain);

// The whole gzip member of some bytes, compressed.
QByteArray gzipCompress(const QByteArray &plain);

} // namespace standin
