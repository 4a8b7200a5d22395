#pragma once

#include "platform/ui/grid/linemodel.h"

#include <QTableView>

#include <vector>

namespace platform::ui::grid {

// A read-only grid over a data source in which a record takes several lines: its columns stand on the lines
// given, in one band. The line with the most columns sets the column widths; on a line with fewer, the last
// column reaches to the end of the band. Each line is as high as its text needs, word-wrapped over the width
// its cell spans. No headers; several cells can be selected at once. Text is always shown as written.
class GridView : public QTableView
{
    Q_OBJECT

public:
    explicit GridView(QWidget *parent = nullptr);

    // Binds the view to a data source (replacing an earlier binding); a field the source lacks throws.
    void bind(TableModel *source, int bandWidth, const std::vector<GridColumn> &columns);

    LineModel *lines() const { return m_lines; }
    void setEvenRecordColor(const QColor &color) { m_lines->setEvenRecordColor(color); }

private:
    void spanRows(int first, int last);
    void setColumnWidths(int bandWidth, const std::vector<GridColumn> &columns);

    LineModel *m_lines;
};

} // namespace platform::ui::grid
