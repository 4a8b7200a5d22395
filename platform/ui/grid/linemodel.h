#pragma once

#include "platform/ui/grid/tablemodel.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>
#include <QString>

#include <vector>

namespace platform::ui::grid {

// A column of a grid: the field it shows and where it stands in its record.
struct GridColumn
{
    QString field;   // a field of the data source
    int line = 0;    // the line of the record, from 0; a line's columns stand left to right as given
    int width = 0;   // pixels; 0 takes what the band leaves on its line
};

// The records of a data source laid out on lines: record r takes the rows r * linesPerRecord() onwards, one
// row for each line, and a line's cells are its columns, left to right. The places past a line's last column
// are empty and cannot be selected. Read-only; inserts and resets of the source reach the views as the rows
// of whole records.
class LineModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit LineModel(QObject *parent = nullptr);

    // Replaces an earlier binding; a field the source lacks throws, and leaves the earlier binding.
    void bind(TableModel *source, const std::vector<GridColumn> &columns);
    TableModel *source() const { return m_source; }

    int linesPerRecord() const { return int(m_lines.size()); }
    int cellsOnLine(int line) const;
    int recordOfRow(int row) const;
    int lineOfRow(int row) const;

    // The background of the even records (the first, the third, ...: counted from 0); an invalid colour
    // leaves every record on the view's own background.
    void setEvenRecordColor(const QColor &color);
    QColor evenRecordColor() const { return m_evenColor; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    // Display and edit roles as the source gives them; BackgroundRole for the even records.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void sourceInserted(int first, int last);
    QModelIndex sourceIndex(const QModelIndex &index) const;

    QPointer<TableModel> m_source;
    std::vector<std::vector<int>> m_lines;   // for each line, the source columns of its cells
    QList<QMetaObject::Connection> m_connections;
    QColor m_evenColor;
};

} // namespace platform::ui::grid
