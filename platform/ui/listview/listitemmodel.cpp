/*
 * Keeps every item in a vector but tells the views only of the first m_shown of them. Appended
 * rows reach the views in one insertion through showRows, right away when no row hold is open or
 * otherwise when the last hold ends. A change to a shown row is emitted at once, or while changes
 * are held is merged into one rectangle that the last releaseChanges emits. Setters look the item
 * up through at(), which fails on a bad index, before they touch it.
 */
#include "platform/ui/listview/listitemmodel.h"

#include "platform/core/failure.h"
#include "platform/core/listindexerror.h"
#include "platform/ui/plaintext.h"

namespace platform::ui::listview {

namespace {

// Throws core::Failure with the index's error text, so a bad index never reaches the vector.
void requireIndex(bool valid, int index)
{
    if (!valid)
        throw core::Failure(core::listIndexErrorText(index));
}

} // namespace

ListItemModel::ListItemModel(QObject *parent) : QAbstractTableModel(parent) {}

void ListItemModel::setColumns(const QStringList &captions)
{
    // A reset rather than a header signal, so that the views also take the new column count.
    beginResetModel();
    m_columns = captions;
    endResetModel();
}

int ListItemModel::append()
{
    const int row = count();
    m_items.emplace_back();
    // With a hold open the item waits; otherwise, say with 3 items shown, the new row 3 is
    // inserted as 3..3 at once.
    if (m_rowHolds == 0)
        showRows();
    return row;
}

void ListItemModel::showRows()
{
    // Nothing to add: beginInsertRows needs first <= last.
    if (m_shown == count())
        return;
    // The views take the rows as counted from the insertion on.
    beginInsertRows({}, m_shown, count() - 1);
    m_shown = count();
    endInsertRows();
}

void ListItemModel::releaseRows()
{
    // A release without a matching hold is ignored, so the count never goes below zero.
    if (m_rowHolds == 0)
        return;
    if (--m_rowHolds == 0)
        showRows();
}

void ListItemModel::clear()
{
    m_heldFirstRow = m_heldLastRow = -1;   // the reset tells the views of everything
    beginResetModel();
    // Swapping with an empty vector frees the storage, not only the items; holds stay as they are.
    std::vector<ListItem>().swap(m_items);
    m_shown = 0;
    endResetModel();
}

const ListItem &ListItemModel::item(int item) const
{
    requireIndex(contains(item), item);
    return m_items[std::size_t(item)];
}

ListItem &ListItemModel::at(int item)
{
    requireIndex(contains(item), item);
    return m_items[std::size_t(item)];
}

void ListItemModel::changed(int item, int firstColumn, int lastColumn)
{
    if (item >= m_shown)
        return; // the views take the item as it is when they hear of it
    if (m_holds == 0) {
        emit dataChanged(index(item, firstColumn), index(item, lastColumn));
        return;
    }
    // The first held change sets the box and later ones widen it: cell (4, 2) and then (7, 0..1)
    // give rows 4..7 and columns 0..2, which can include cells that did not change.
    if (m_heldFirstRow < 0) {
        m_heldFirstRow = m_heldLastRow = item;
        m_heldFirstColumn = firstColumn;
        m_heldLastColumn = lastColumn;
        return;
    }
    m_heldFirstRow = qMin(m_heldFirstRow, item);
    m_heldLastRow = qMax(m_heldLastRow, item);
    m_heldFirstColumn = qMin(m_heldFirstColumn, firstColumn);
    m_heldLastColumn = qMax(m_heldLastColumn, lastColumn);
}

void ListItemModel::releaseChanges()
{
    // An unmatched release does nothing; nested holds emit only when the outermost one ends.
    if (m_holds == 0 || --m_holds > 0)
        return;
    const int first = m_heldFirstRow;
    const int last = qMin(m_heldLastRow, m_shown - 1);
    m_heldFirstRow = m_heldLastRow = -1;
    // With nothing held first is -1, so nothing is emitted.
    if (first >= 0 && first <= last)
        emit dataChanged(index(first, m_heldFirstColumn), index(last, m_heldLastColumn));
}

void ListItemModel::setSlot(int item, int slot, const QString &text)
{
    // A negative slot fails before the item is looked up; a slot past the end pads the captions
    // with empty strings.
    requireIndex(slot >= 0, slot);
    ListItem &it = at(item);
    while (it.captions.size() <= slot)
        it.captions.append(QString());
    it.captions[slot] = text;
    // Slots beyond the columns are stored, but no view shows them, so no repaint is asked for.
    if (slot < columnCount())
        changed(item, slot, slot);
}

void ListItemModel::setImageIndex(int item, int index)
{
    at(item).imageIndex = index;
    changed(item, 0, 0);
}

void ListItemModel::setMark(int item, bool bold, const QColor &borderColor)
{
    ListItem &it = at(item);
    it.bold = bold;
    it.borderColor = borderColor;
    changed(item, 0, columnCount() - 1);
}

void ListItemModel::setCache(int item, std::optional<QByteArray> block)
{
    ListItem &it = at(item);
    it.cache = std::move(block);
    it.picture.reset();
}

void ListItemModel::setCachePicture(int item, const QImage &picture)
{
    ListItem &it = at(item);
    // A picture stands for a block: with no block there is nothing it could have been read from.
    if (it.cache)
        it.picture = picture;
}

void ListItemModel::setRowTie(int item, std::optional<quint64> row)
{
    at(item).rowTie = row;
}

int ListItemModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: no index has children, and only the shown rows count.
    return parent.isValid() ? 0 : m_shown;
}

int ListItemModel::columnCount(const QModelIndex &parent) const
{
    // At least one column, so captions show before any columns are set.
    return parent.isValid() ? 0 : qMax(1, int(m_columns.size()));
}

QVariant ListItemModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown || !contains(index.row()))
        return {};
    const ListItem &it = m_items[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        // value() gives an empty string for a column with no slot filled.
        return it.captions.value(index.column());
    case Qt::ToolTipRole:
        return ui::plainToolTip(it.captions.value(index.column()));
    case ImageIndexRole:
        return it.imageIndex;
    case BoldRole:
        return it.bold;
    case BorderColorRole:
        return it.borderColor;
    default:
        return {};
    }
}

QVariant ListItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_columns.value(section);
    return {};
}

Qt::ItemFlags ListItemModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

} // namespace platform::ui::listview
