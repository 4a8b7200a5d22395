#pragma once

#include <QByteArray>
#include <QColor>

namespace standin {

// A small playable FLV file for playback tests: video only, 128 x 96 Sorenson H.263 key frames filled with
// one colour, an onMetaData tag with the duration and size, frames at a fixed rate.
QByteArray makeFlv(const QColor &colour, int frames = 10, int framesPerSecond = 10);

} // namespace standin
