#pragma once

#include "platform/ui/listview/liststyle.h"

#include <QPixmap>
#include <QStyledItemDelegate>

#include <functional>

namespace platform::ui::listview {

// Paints the items of the result list in each of its styles.
class ListItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // Draws an item's picture into the rectangle given; true lets the list's own drawing follow.
    using PictureHook = std::function<bool(int item, QPainter &painter, const QRect &rect)>;

    explicit ListItemDelegate(QObject *parent = nullptr);

    void setListStyle(ListStyle style) { m_style = style; }
    ListStyle listStyle() const { return m_style; }
    void setThumbnailCellSize(QSize size) { m_thumbnailCell = size; }
    QSize thumbnailCellSize() const { return m_thumbnailCell; }
    void setSmallImages(const QList<QPixmap> &images) { m_smallImages = images; }
    void setPictureHook(PictureHook hook) { m_pictureHook = std::move(hook); }

    // The size of one cell in the current style.
    QSize cellSize() const;
    // Where an item's picture goes inside its thumbnail cell.
    QRect pictureRect(const QRect &cell) const;
    // Where an item's cell lies inside the rectangle its view gives it.
    QRect cellRect(const QStyleOptionViewItem &option) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    void paintThumbnail(QPainter &p, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void paintIcon(QPainter &p, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    // A cell with a picture above a caption of up to two lines.
    void paintPictureCell(QPainter &p, const QStyleOptionViewItem &option, const QModelIndex &index,
                          const QRect &picture, const std::function<void(const QRect &)> &drawPicture) const;
    void paintLine(QPainter &p, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void paintTile(QPainter &p, const QStyleOptionViewItem &option, const QModelIndex &index) const;

    const QPixmap *smallImage(const QModelIndex &index) const;

    ListStyle m_style = ListStyle::Thumbnail;
    QSize m_thumbnailCell{115, 130};
    QList<QPixmap> m_smallImages;
    PictureHook m_pictureHook;
};

} // namespace platform::ui::listview
