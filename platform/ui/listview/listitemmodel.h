#pragma once

#include <QAbstractTableModel>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QStringList>

#include <optional>
#include <vector>

namespace platform::ui::listview {

// One entry of the result list.
struct ListItem
{
    QStringList captions;              // caption slots; slot 0 is the item's caption
    int imageIndex = -1;               // into the small-image list; -1 shows none
    std::optional<QByteArray> cache;   // the item's thumbnail cache block, once built
    std::optional<QImage> picture;     // read from the cache block once; a null image when it holds none
    std::optional<quint64> rowTie;     // names the database row the item was listed from
    bool bold = false;
    QColor borderColor;                // invalid: no border
};

// The items of the list, in the order they were added, one column per caption slot.
class ListItemModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Role {
        ImageIndexRole = Qt::UserRole + 1,
        BoldRole,
        BorderColorRole,
    };

    explicit ListItemModel(QObject *parent = nullptr);

    void setColumns(const QStringList &captions);
    const QStringList &columns() const { return m_columns; }

    int count() const { return int(m_items.size()); }
    int append();
    void clear();

    // While rows are held, the views hear of appended items only when showRows() is called (or the last hold
    // ends), in one insertion: a view lays all its rows out again at every insertion it hears of. Until then the
    // items are in the list (count(), item()) but not in the views, which hear nothing of their changes either.
    void holdRows() { ++m_rowHolds; }
    void releaseRows();
    void showRows();
    int shownCount() const { return m_shown; }

    bool contains(int item) const { return item >= 0 && item < count(); }
    const ListItem &item(int item) const;

    // While changes are held, the views hear of the changed items once, when the last hold ends, instead of
    // once for every part that changed: filling an item's fifteen slots is one change, not fifteen.
    void holdChanges() { ++m_holds; }
    void releaseChanges();

    // Shown parts: the views repaint what changed.
    void setSlot(int item, int slot, const QString &text);
    void setImageIndex(int item, int index);
    void setMark(int item, bool bold, const QColor &borderColor);

    // Parts no view shows by itself. Setting them never asks for a repaint, so a thumbnail
    // handler may build the cache from inside a paint.
    void setCache(int item, std::optional<QByteArray> block);   // drops the picture read from the old block
    void setCachePicture(int item, const QImage &picture);
    void setRowTie(int item, std::optional<quint64> row);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    ListItem &at(int item);
    void changed(int item, int firstColumn, int lastColumn);

    QStringList m_columns;
    std::vector<ListItem> m_items;
    int m_shown = 0;      // the items the views know of: the first ones
    int m_rowHolds = 0;
    int m_holds = 0;
    // The items and columns changed while held; no rows when nothing changed.
    int m_heldFirstRow = -1, m_heldLastRow = -1, m_heldFirstColumn = 0, m_heldLastColumn = 0;
};

} // namespace platform::ui::listview
