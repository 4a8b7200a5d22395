/*
 * Sets up a read-only table view over a LineModel, which turns each record into several rows. bind
 * hands the source and columns to the model and sizes the columns from the line with the most
 * columns. The model's insert and reset signals re-span rows, so that the last cell of a short
 * line stretches over the remaining columns.
 */
#include "platform/ui/grid/gridview.h"

#include "platform/ui/grid/griddelegate.h"

#include <QHeaderView>

#include <algorithm>
#include <map>

namespace platform::ui::grid {

GridView::GridView(QWidget *parent) : QTableView(parent), m_lines(new LineModel(this))
{
    setModel(m_lines);
    setItemDelegate(new GridDelegate(this));
    horizontalHeader()->hide();
    // Fixed sections keep the widths that setColumnWidths sets, while row heights follow the
    // wrapped text.
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(true);

    // Connected after the view's own handlers, which move the spans of the rows below an insertion first.
    connect(m_lines, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { spanRows(first, last); });
    // A reset drops every span, since the rows they belonged to are gone, and spans all rows anew;
    // with no rows the range 0 to -1 is empty.
    connect(m_lines, &QAbstractItemModel::modelReset, this, [this] {
        clearSpans();
        spanRows(0, m_lines->rowCount() - 1);
    });
}

void GridView::bind(TableModel *source, int bandWidth, const std::vector<GridColumn> &columns)
{
    m_lines->bind(source, columns);
    setColumnWidths(bandWidth, columns);
}

void GridView::setColumnWidths(int bandWidth, const std::vector<GridColumn> &columns)
{
    // std::map orders the lines by number, and only a strictly larger count replaces the current
    // choice, so on a tie the lowest-numbered line wins.
    std::map<int, std::vector<int>> widthsByLine;
    for (const GridColumn &column : columns)
        widthsByLine[column.line].push_back(column.width);
    const std::vector<int> *widest = nullptr;
    for (const auto &[line, widths] : widthsByLine) {
        if (!widest || widths.size() > widest->size())
            widest = &widths;
    }
    // With no columns, the widths stay as they are.
    if (!widest)
        return;
    int given = 0;
    int open = 0;
    for (const int width : *widest) {
        given += width;
        open += width > 0 ? 0 : 1;
    }
    // Columns of width 0 or less share what is left of the band equally, with at least 1 pixel
    // each: a band of 500 with widths 100, 0, 150 and 0 leaves 250, which gives 125 each.
    const int rest = open > 0 ? std::max(1, (bandWidth - given) / open) : 0;
    for (std::size_t i = 0; i < widest->size(); ++i)
        setColumnWidth(int(i), (*widest)[i] > 0 ? (*widest)[i] : rest);
}

void GridView::spanRows(int first, int last)
{
    const int columns = m_lines->columnCount();
    for (int row = first; row <= last; ++row) {
        // On a line with fewer cells than columns, the last cell spans from its own column to the
        // end: with 4 columns and 2 cells, column 1 spans 3. A line with no cells gets no span.
        const int cells = m_lines->cellsOnLine(m_lines->lineOfRow(row));
        if (cells > 0 && cells < columns)
            setSpan(row, cells - 1, 1, columns - cells + 1);
    }
}

} // namespace platform::ui::grid
