#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>

class QPainter;
class QRect;

namespace platform::ui::listview {
class ListView;
}

namespace client::list {

// What decides where an item's thumbnail comes from.
struct ThumbnailSources
{
    int listMode = 0;           // 0 the thumbnail file of the item's number, 1 favorites row, 2 history row
    bool searchThumbs = true;   // whether files are used to build new caches
    QString appPath;            // the program folder, with its trailing '/'
    // The IMG bytes of the row an item is tied to, in the current list mode, read without moving the
    // dataset; throws when there is no such row.
    std::function<QByteArray(quint64 rowTie)> rowImage;
};

// Draws an item's thumbnail at the top-left of rect, building its cache first when it has none and a
// source has its picture. A failure while the cache is built is swallowed (the next paint tries again);
// one while drawing from the cache is not. The picture is kept beside the block, so later draws only copy it; a
// block of the bitmaps this draw builds is its own picture, which shares its memory (PictureOfBlock).
void drawItemThumbnail(platform::ui::listview::ListView &lv, int item, QPainter &painter, const QRect &rect,
                       const ThumbnailSources &sources);

// A picture scaled over the whole thumbnail bitmap, aspect ratio not kept.
QImage thumbnailBitmap(const QImage &picture);

} // namespace client::list
