#pragma once

#include <QtGlobal>

namespace standin {

// A bijective 64-bit mixer: distinct inputs give distinct outputs, so ids drawn from it never collide,
// and every generated value depends only on the seed and the index it is asked for.
constexpr quint64 mix64(quint64 x)
{
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

} // namespace standin
