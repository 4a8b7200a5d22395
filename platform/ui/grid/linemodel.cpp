/*
 * Presents each record of a source table model as several rows, one per line of the layout, where
 * each line lists the source fields shown on it, in order. Row r is record r / n and line r % n,
 * with n the lines per record. The model forwards the source's inserts and resets, rescaled by n,
 * and shades even records when a colour is set.
 */
#include "platform/ui/grid/linemodel.h"

#include <QBrush>

#include <algorithm>

namespace platform::ui::grid {

LineModel::LineModel(QObject *parent) : QAbstractTableModel(parent) {}

void LineModel::bind(TableModel *source, const std::vector<GridColumn> &columns)
{
    std::vector<std::vector<int>> lines;
    for (const GridColumn &column : columns) {
        // A column whose field index is below zero, whether for lack of a source or table or for
        // an unknown field, is left out, as is one on a negative line.
        const int field = source && source->table() ? source->table()->fieldIndex(column.field) : -1;
        if (column.line < 0 || field < 0)
            continue;
        // The line list grows as needed, so a gap in the line numbers leaves a line with no cells.
        if (std::size_t(column.line) >= lines.size())
            lines.resize(std::size_t(column.line) + 1);
        lines[std::size_t(column.line)].push_back(field);
    }

    // The new layout is built before the reset begins and swapped in within it, so views see the
    // old shape until beginResetModel and the new one after endResetModel.
    beginResetModel();
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_source = source;
    m_lines = std::move(lines);
    if (source) {
        m_connections = {
            connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
                    [this](const QModelIndex &, int first, int last) {
                        const int n = linesPerRecord();
                        // With 3 lines per record, one record inserted at position 2 maps to rows
                        // 6 through 8.
                        beginInsertRows({}, first * n, (last + 1) * n - 1);
                    }),
            connect(source, &QAbstractItemModel::rowsInserted, this,
                    [this](const QModelIndex &, int first, int last) { sourceInserted(first, last); }),
            connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); }),
            connect(source, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); }),
            connect(source, &QObject::destroyed, this, [this] {
                // The layout is cleared within a reset, so views drop every cell of the destroyed
                // source.
                beginResetModel();
                m_lines.clear();
                endResetModel();
            }),
        };
    }
    endResetModel();
}

void LineModel::sourceInserted(int, int last)
{
    // Closes the insertion that the rowsAboutToBeInserted handler began.
    endInsertRows();
    // The records after the new ones moved by one place or more: their shading may have changed.
    const int next = (last + 1) * linesPerRecord();
    if (m_evenColor.isValid() && next < rowCount() && columnCount() > 0)
        emit dataChanged(index(next, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

int LineModel::cellsOnLine(int line) const
{
    // A line out of range yields 0, which is also what lineOfRow's -1 gives, so spanRows sets no
    // span there.
    return line >= 0 && line < linesPerRecord() ? int(m_lines[std::size_t(line)].size()) : 0;
}

int LineModel::recordOfRow(int row) const
{
    // With no lines, -1 says that the row maps to no record.
    return linesPerRecord() > 0 ? row / linesPerRecord() : -1;
}

int LineModel::lineOfRow(int row) const
{
    return linesPerRecord() > 0 ? row % linesPerRecord() : -1;
}

void LineModel::setEvenRecordColor(const QColor &color)
{
    m_evenColor = color;
    // Every cell refreshes its background; nothing is emitted for an empty model.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

int LineModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_source)
        return 0;
    // Each source record contributes one row per line; with no lines there are no rows.
    return m_source->rowCount() * linesPerRecord();
}

int LineModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // The column count is the cell count of the longest line.
    std::size_t widest = 0;
    for (const std::vector<int> &line : m_lines)
        widest = std::max(widest, line.size());
    return int(widest);
}

QModelIndex LineModel::sourceIndex(const QModelIndex &index) const
{
    // Callers check the index first, so the line found here is in range.
    const std::vector<int> &line = m_lines[std::size_t(lineOfRow(index.row()))];
    // Cells past a line's last field map to no source index.
    if (std::size_t(index.column()) >= line.size())
        return {};
    return m_source->index(recordOfRow(index.row()), line[std::size_t(index.column())]);
}

QVariant LineModel::data(const QModelIndex &index, int role) const
{
    if (!m_source || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role == Qt::BackgroundRole) {
        // Records count from 0, so the first, third and so on are shaded, and all lines of a
        // record share its shading.
        if (m_evenColor.isValid() && recordOfRow(index.row()) % 2 == 0)
            return QBrush(m_evenColor);
        return {};
    }
    // Only display and edit text are forwarded; any other role gives an empty value.
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const QModelIndex source = sourceIndex(index);
    return source.isValid() ? m_source->data(source, role) : QVariant();
}

Qt::ItemFlags LineModel::flags(const QModelIndex &index) const
{
    if (!m_source || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return Qt::NoItemFlags;
    // The place past a line's last cell lies under that cell's span: nothing to select there.
    if (!sourceIndex(index).isValid())
        return Qt::ItemNeverHasChildren;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

} // namespace platform::ui::grid
