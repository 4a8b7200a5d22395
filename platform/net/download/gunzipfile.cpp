#include "platform/net/download/gunzipfile.h"

#include "platform/net/download/reasons.h"

#include <QByteArray>
#include <QFile>

#include <zlib.h>

#include <memory>

namespace platform::net::download {

namespace {

struct GzClose
{
    int *result;
    void operator()(gzFile_s *file) const { *result = gzclose(file); }
};

QString gzipErrorText(gzFile file)
{
    int code = Z_OK;
    const char *text = gzerror(file, &code);
    if (code == Z_BUF_ERROR)
        return reason::gzipEndsEarly();
    return reason::gzipDamaged(QString::fromUtf8(text ? text : ""));
}

GunzipResult failed(const QString &text)
{
    return {GunzipResult::Outcome::Failed, text};
}

} // namespace

GunzipResult gunzipFile(const QString &source, int blockSize, const std::function<bool(const char *, qint64)> &write,
                        const std::atomic<bool> &stop, const std::function<bool()> &moreInput)
{
    int closeResult = Z_OK;
    std::unique_ptr<gzFile_s, GzClose> file(gzopen(QFile::encodeName(source).constData(), "rb"), GzClose{&closeResult});
    if (!file)
        return failed(reason::cannotReadForDecoding());
    gzbuffer(file.get(), 256 * 1024);

    QByteArray block(qMax(1, blockSize), Qt::Uninitialized);
    bool checked = false;
    for (;;) {
        if (stop.load(std::memory_order_relaxed))
            return {GunzipResult::Outcome::Stopped, {}};
        const int count = gzread(file.get(), block.data(), unsigned(block.size()));
        if (count < 0)
            return failed(gzipErrorText(file.get()));
        if (count == 0) {
            // The end of the data as it stands; "ends early" is only the end when no more will come.
            int code = Z_OK;
            gzerror(file.get(), &code);
            if ((code == Z_OK || code == Z_BUF_ERROR) && moreInput && moreInput()) {
                gzclearerr(file.get());
                continue;
            }
            break;
        }
        // zlib hands on data that is no gzip as it stands: a body said to be gzip that is not is a fault. Asked
        // once data has come, so that a file still empty is not taken for such data.
        if (!checked) {
            checked = true;
            if (gzdirect(file.get()))
                return failed(reason::notGzip());
        }
        // Measured against the encoded bytes inflated so far (input read ahead into zlib's buffer not counted).
        if (gztell(file.get()) > qMax(decodedFloorBytes, maxDecodedRatio * gzoffset(file.get())))
            return failed(reason::decodesTooLarge(maxDecodedRatio));
        if (!write(block.constData(), count))
            return failed(reason::cannotWriteDecoded());
    }
    if (stop.load(std::memory_order_relaxed))
        return {GunzipResult::Outcome::Stopped, {}};
    int code = Z_OK;
    gzerror(file.get(), &code);
    if (code != Z_OK)
        return failed(gzipErrorText(file.get()));
    if (!checked && gzdirect(file.get()))
        return failed(reason::notGzip());
    file.reset();
    if (closeResult != Z_OK)
        return failed(closeResult == Z_BUF_ERROR ? reason::gzipEndsEarly() : reason::gzipDamaged());
    return {GunzipResult::Outcome::Done, {}};
}

} // namespace platform::net::download
