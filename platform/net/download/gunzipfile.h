#pragma once

#include <QString>

#include <atomic>
#include <functional>

namespace platform::net::download {

struct GunzipResult
{
    enum class Outcome { Done, Failed, Stopped };
    Outcome outcome = Outcome::Failed;
    QString errorText; // why it failed
};

// How far the decoded bytes may outgrow the encoded ones: decoding fails once it has brought more than
// maxDecodedRatio times the encoded bytes taken so far, and more than decodedFloorBytes, so that a small body
// crafted to decode to gigabytes (deflate reaches 1032 to 1) fills no disk. A video is compressed by its codec
// already, and gzip takes only a few per cent off it (a ratio near 1), the FLV container's headers and metadata
// included; twenty times leaves room for any body this downloader is meant for, and for most text, while a bomb
// ends after twenty times its size. The floor lets a small body that compresses well (a short page) through.
inline constexpr qint64 maxDecodedRatio = 20;
inline constexpr qint64 decodedFloorBytes = 1024 * 1024;

// Decodes the gzip data in the file source (one member or several in a row) and hands the decoded bytes to
// write in blocks of at most blockSize. Data that is not gzip, a damaged stream, one that ends early and one that
// decodes to more than the bound above fail; so does a write that returns false. Checks stop between blocks.
//
// The file may still be growing: whenever the decoder has taken all there is, moreInput (when given) is asked
// whether more has come, and decoding goes on when it says so; once it says no, the file is whole.
GunzipResult gunzipFile(const QString &source, int blockSize, const std::function<bool(const char *, qint64)> &write,
                        const std::atomic<bool> &stop, const std::function<bool()> &moreInput = {});

} // namespace platform::net::download
