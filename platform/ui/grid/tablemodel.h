#pragma once

#include "platform/ui/grid/memtable.h"

#include <QAbstractTableModel>
#include <QPointer>

namespace platform::ui::grid {

// A table as views read it: a row for each record, a column for each field, read-only. Every post reaches
// the views as a row inserted at the record's sorted position; a close as a reset.
class TableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TableModel(MemTable *table, QObject *parent = nullptr);

    MemTable *table() const { return m_table; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    // DisplayRole: the field's text (a date-time in the user's short date and long time, always with its
    // time); EditRole: the value as the table holds it.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Horizontal: the field names.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QPointer<MemTable> m_table;
};

// How a field's value reads in a view.
QString displayText(FieldType type, const QVariant &value);

} // namespace platform::ui::grid
