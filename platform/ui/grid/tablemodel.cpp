/*
 * Presents a MemTable to Qt views as a flat, read-only table. Each of the table's signals becomes
 * the matching begin or end call of QAbstractTableModel, so a post shows as one inserted row and a
 * close as a reset. Values reach views as text through displayText().
 */
#include "platform/ui/grid/tablemodel.h"

#include "platform/text/datetimeformat.h"

namespace platform::ui::grid {

QString displayText(FieldType type, const QVariant &value)
{
    // A null value, such as a date-time never set, shows as empty text.
    if (value.isNull())
        return {};
    if (type == FieldType::DateTime) {
        // The date and time as held, never through a time zone.
        const QDateTime dateTime = value.toDateTime();
        // The date and the time always show together, joined by one space.
        return text::formatShortDate(dateTime.date()) + u' ' + text::formatLongTime(dateTime.time());
    }
    return value.toString();
}

TableModel::TableModel(MemTable *table, QObject *parent) : QAbstractTableModel(parent), m_table(table)
{
    // With no table the model stays empty and connects nothing.
    if (!table)
        return;
    // aboutToInsert carries the position already chosen, so the row is inserted where the record
    // will stand.
    connect(table, &MemTable::aboutToInsert, this, [this](int record) { beginInsertRows({}, record, record); });
    connect(table, &MemTable::inserted, this, [this] { endInsertRows(); });
    connect(table, &MemTable::aboutToReset, this, [this] { beginResetModel(); });
    connect(table, &MemTable::reset, this, [this] { endResetModel(); });
    // A table destroyed first leaves the views an empty model, never a dangling one.
    connect(table, &QObject::destroyed, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

int TableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_table ? 0 : m_table->recordCount();
}

int TableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_table ? 0 : int(m_table->fields().size());
}

QVariant TableModel::data(const QModelIndex &index, int role) const
{
    // checkIndex keeps the row and column within the table, so value() never meets a position it
    // would throw on.
    if (!m_table || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QVariant value = m_table->value(index.row(), index.column());
    // The edit role gives the raw value: a QDateTime, a string or null.
    if (role == Qt::EditRole)
        return value;
    if (role == Qt::DisplayRole)
        return displayText(m_table->fields()[std::size_t(index.column())].type, value);
    return {};
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && m_table && section >= 0
        && section < columnCount())
        return m_table->fields()[std::size_t(section)].name;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // ItemIsEditable is never among the flags.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

} // namespace platform::ui::grid
