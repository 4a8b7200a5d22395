#include "platform/db/tablecolumns.h"

#include "platform/db/sqldialect.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace platform::db {

std::vector<TableColumn> tableColumns(const QSqlDatabase &database, const QString &table)
{
    std::vector<TableColumn> columns;
    if (table.isEmpty())
        return columns;
    // table_xinfo, unlike table_info, also names the generated columns that "SELECT *" returns.
    QSqlQuery info(database);
    if (!info.exec(QStringLiteral("PRAGMA table_xinfo(%1)").arg(quotedIdentifier(table))))
        return columns;
    while (info.next()) {
        // cid, name, type, notnull, dflt_value, pk, hidden (1: a virtual table's hidden column)
        columns.push_back({info.value(1).toString(), info.value(2).toString(), info.value(3).toInt() != 0,
                           !info.isNull(4), info.value(5).toInt() != 0, info.value(6).toInt() == 1});
    }
    return columns;
}

bool countsWithoutReuse(const QSqlDatabase &database, const QString &table)
{
    QSqlQuery schema(database);
    // The name is compared without case, as the engine compares table names.
    schema.prepare(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"));
    schema.addBindValue(table);
    // A missing table, or a failed query, counts as no AUTOINCREMENT.
    if (!schema.exec() || !schema.next())
        return false;
    static const QRegularExpression keyword(QStringLiteral("\\bAUTOINCREMENT\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    // The keyword is looked for anywhere in the table's CREATE text.
    return keyword.match(schema.value(0).toString()).hasMatch();
}

} // namespace platform::db
