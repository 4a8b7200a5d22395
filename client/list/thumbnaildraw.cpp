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
#include <QPixmap>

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
    return block.data();
}

// Each returns the bitmap it has just cached, if it did: the block holds that bitmap, so the picture need not be
// read back from it.

std::optional<QImage> cacheFromFile(platform::ui::listview::ListView &lv, int item, const QString &appPath)
{
    if (lv.cache(item))
        return {};
    QFile file(service::thumbnailFileName(appPath, lv.slot(item, SlotNo)));
    if (!file.exists())
        return {};
    try {
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QImage bitmap = thumbnailBitmap(readJpeg(file));
        lv.setCache(item, cacheBlock(bitmap));
        return bitmap;
    } catch (const std::exception &) {
        // No picture this time; the next paint of the item tries again.
    }
    return {};
}

std::optional<QImage> cacheFromRow(platform::ui::listview::ListView &lv, int item, const ThumbnailSources &sources)
{
    if (lv.cache(item))
        return {};
    try {
        const std::optional<quint64> tie = lv.rowTie(item);
        if (!tie || !sources.rowImage)
            return {};
        QByteArray bytes = sources.rowImage(*tie);
        QImage bitmap;
        if (!bytes.isEmpty()) {
            QBuffer jpeg(&bytes);
            jpeg.open(QIODevice::ReadOnly);
            bitmap = thumbnailBitmap(readJpeg(jpeg));
        }
        // An empty IMG caches "no picture", so the row is not read again.
        lv.setCache(item, cacheBlock(bitmap));
        return bitmap;
    } catch (const std::exception &) {
        // No picture this time; the next paint of the item tries again.
    }
    return {};
}

// The picture a cache block holds; a null pixmap for a block without one.
QPixmap pictureOfBlock(const QByteArray &cache)
{
    QBuffer block;
    block.setData(cache);
    block.open(QIODevice::ReadOnly);
    QImage bitmap;
    if (!LoadGraphicBlock(block, &bitmap))
        return {};
    return QPixmap::fromImage(bitmap);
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
    std::optional<QImage> cached;
    if (sources.listMode == 0 && sources.searchThumbs)
        cached = cacheFromFile(lv, item, sources.appPath);
    else if (sources.listMode == 1 || sources.listMode == 2)
        cached = cacheFromRow(lv, item, sources);

    const std::optional<QByteArray> cache = lv.cache(item);
    if (!cache)
        return;
    // The block is read into a picture once; later paints copy that picture.
    std::optional<QPixmap> picture = lv.cachePicture(item);
    if (!picture) {
        // A copy of a bitmap just cached, made after the block: kept as it is, the scaled bitmap stays between the
        // buffers the decoding freed, and a list's worth of those left the process some 10 MiB larger.
        picture = cached ? QPixmap::fromImage(cached->copy()) : pictureOfBlock(*cache);
        lv.setCachePicture(item, *picture);
    }
    if (!picture->isNull())
        painter.drawPixmap(rect.topLeft(), *picture);
}

} // namespace client::list
