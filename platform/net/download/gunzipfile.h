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

// Decodes the gzip data in the file source (one member or several in a row) and hands the decoded bytes to
// write in blocks of at most blockSize. Data that is not gzip, a damaged stream and one that ends early fail;
// so does a write that returns false. Checks stop between blocks.
//
// The file may still be growing: whenever the decoder has taken all there is, moreInput (when given) is asked
// whether more has come, and decoding goes on when it says so; once it says no, the file is whole.
GunzipResult gunzipFile(const QString &source, int blockSize, const std::function<bool(const char *, qint64)> &write,
                        const std::atomic<bool> &stop, const std::function<bool()> &moreInput = {});

} // namespace platform::net::download
