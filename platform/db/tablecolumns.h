#pragma once

#include <QSqlDatabase>
#include <QString>

#include <vector>

namespace platform::db {

// A column of a table as the table declares it.
struct TableColumn
{
    QString name;
    QString type;             // as declared, e.g. "VARCHAR(100)"
    bool notNull = false;
    bool hasDefault = false;
    bool primaryKey = false;  // part of the primary key
    bool hidden = false;      // left out of "SELECT *"
};

// The columns of a table in their declared order, hidden ones included; empty when the engine knows no such
// table (or view).
std::vector<TableColumn> tableColumns(const QSqlDatabase &database, const QString &table);

// Whether the table is declared with AUTOINCREMENT, so that the engine never gives a counter value twice, not
// even one of a row deleted since.
bool countsWithoutReuse(const QSqlDatabase &database, const QString &table);

} // namespace platform::db
