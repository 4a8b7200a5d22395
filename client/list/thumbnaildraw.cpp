#include "client/list/thumbnaildraw.h"

#include "client/list/cacheblock.h"
#include "client/list/listslots.h"
#include "client/service/thumbnailfile.h"
#include "platform/core/failure.h"
#include "platform/ui/listview/listview.h"
#include "platform/ui/loop/screencursor.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <optional>

namespace client::list {

namespace {

constexpr int kThumbWidth = 100;
constexpr int kThumbHeight = 90;

// JPEG only: a file or row that holds anything else (an error page, say) is no thumbnail.
QImage readJpeg(QIODevice &device)
{
    QImageReader reader(&device, "jpeg");
    reader.setAutoDetectImageFormat(false);
    QImage picture = reader.read();
    if (picture.isNull())
        throw platform::core::Failure(reader.errorString());
    return picture;
}

QByteArray cacheBlock(const QImage &bitmap)
{
    QBuffer block;
    block.open(QIODevice::WriteOnly);
    SaveGraphicBlock(block, &bitmap);
    block.close();
    // A buffer grows by doubling: held as written, a block of 36 KB would keep 64 KB for the item's life.
    QByteArray bytes = std::move(block.buffer());
    bytes.squeeze();
    return bytes;
}

void cacheFromFile(platform::ui::listview::ListView &lv, int item, const QString &appPath)
{
    if (lv.cache(item))
        return;
    QFile file(service::thumbnailFileName(appPath, lv.slot(item, SlotNo)));
    if (!file.exists())
        return;
    try {
        if (!file.open(QIODevice::ReadOnly))
            return;
        lv.setCache(item, cacheBlock(thumbnailBitmap(readJpeg(file))));
    } catch (const std::exception &) {
        // No picture this time; the next paint of the item tries again.
    }
}

void cacheFromRow(platform::ui::listview::ListView &lv, int item, const ThumbnailSources &sources)
{
    if (lv.cache(item))
        return;
    try {
        const std::optional<quint64> tie = lv.rowTie(item);
        if (!tie || !sources.rowImage)
            return;
        QByteArray bytes = sources.rowImage(*tie);
        QImage bitmap;
        if (!bytes.isEmpty()) {
            QBuffer jpeg(&bytes);
            jpeg.open(QIODevice::ReadOnly);
            bitmap = thumbnailBitmap(readJpeg(jpeg));
        }
        // An empty IMG caches "no picture", so the row is not read again.
        lv.setCache(item, cacheBlock(bitmap));
    } catch (const std::exception &) {
        // No picture this time; the next paint of the item tries again.
    }
}

class HourGlass
{
public:
    HourGlass() { platform::ui::loop::setScreenCursor(platform::ui::loop::ScreenCursor::HourGlass); }
    ~HourGlass() { platform::ui::loop::setScreenCursor(platform::ui::loop::ScreenCursor::Default); }
    HourGlass(const HourGlass &) = delete;
    HourGlass &operator=(const HourGlass &) = delete;
};

} // namespace

QImage thumbnailBitmap(const QImage &picture)
{
    return picture.convertToFormat(QImage::Format_RGB32)
        .scaled(kThumbWidth, kThumbHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void drawItemThumbnail(platform::ui::listview::ListView &lv, int item, QPainter &painter, const QRect &rect,
                       const ThumbnailSources &sources)
{
    const HourGlass hourGlass;
    if (sources.listMode == 0 && sources.searchThumbs)
        cacheFromFile(lv, item, sources.appPath);
    else if (sources.listMode == 1 || sources.listMode == 2)
        cacheFromRow(lv, item, sources);

    const std::optional<QByteArray> cache = lv.cache(item);
    if (!cache)
        return;
    // The block is read into a picture once; later paints copy that picture. The block of a bitmap built here is
    // its own picture: the picture shares its memory.
    std::optional<QImage> picture = lv.cachePicture(item);
    if (!picture) {
        picture = PictureOfBlock(*cache);
        lv.setCachePicture(item, *picture);
    }
    if (!picture->isNull())
        painter.drawImage(rect.topLeft(), *picture);
}

} // namespace client::list
