#pragma once

#include "platform/db/tablecolumns.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace platform::db {

// How a dataset leaves the large binary columns of its rows unread at its open and reads each value when it is
// first asked for, by the row's counter.
//
// Only where that cannot give another row's value, or another order of rows: the statement reads whole rows of
// one table and nothing else ("SELECT * FROM T", with at most a WHERE, an ORDER BY by columns or expressions, not
// by position, and a LIMIT after it), and the table's counter names a row for good (its INTEGER PRIMARY KEY,
// declared AUTOINCREMENT, so that no later row takes the number of one deleted).
struct DeferredRead
{
    QString statement;                 // what the open runs: each deferred column as its length only
    std::vector<QString> names;        // the columns of its rows, in order: the table's, as "*" gives them
    int keyColumn = -1;                // the counter among them
    std::vector<int> deferredColumns;  // the binary ones among them, each left unread; all below MaxDeferredColumn
};

inline constexpr int MaxDeferredColumn = 64;

// The plan for a statement as the engine runs it (see toEngineSql) over its table; none when the statement is
// not of that form or the table has no such counter or no binary column.
std::optional<DeferredRead> planDeferredRead(const QString &engineSql, const QString &table,
                                             const std::vector<TableColumn> &columns, bool countsWithoutReuse);

// The value of one column of the row whose counter is key, as the table holds it now (null for NULL). Throws
// platform::core::Failure with "The row is no longer in the database" when no row has that counter any more,
// and with the engine's text when the read fails. It does not wait for a lock that another program holds: a
// locked database fails at once, so that a paint that reads a picture never hangs on another program.
QVariant readDeferredValue(const QSqlDatabase &database, const QString &table, const QString &keyColumn,
                           const QVariant &key, const QString &column);

} // namespace platform::db
