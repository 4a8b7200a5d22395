#include "platform/db/deferredread.h"

#include "platform/core/failure.h"
#include "platform/db/fieldkind.h"
#include "platform/db/sqldialect.h"
#include "platform/db/sqlerror.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace platform::db {

namespace {

constexpr auto Options = QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption;

// Whether the rows of the statement are whole rows of the one table it names, in the order it gives them also
// when "*" is spelled out as the table's columns. "SELECT * FROM T", then at most WHERE, ORDER BY and LIMIT.
std::optional<qsizetype> starOfWholeRows(const QString &sql, const QString &table)
{
    static const QRegularExpression form(
        QStringLiteral("^\\s*SELECT\\s+(\\*)\\s+FROM\\s+"
                       "(?:\\[([^\\]]*)\\]|\"((?:[^\"]|\"\")*)\"|`([^`]*)`|([A-Za-z_][A-Za-z0-9_$]*))"
                       "((?:\\s+(?:WHERE|ORDER\\s+BY|LIMIT)\\b.*)?)\\s*;?\\s*$"),
        Options);
    const QRegularExpressionMatch match = form.match(sql);
    if (!match.hasMatch())
        return std::nullopt;
    QString named;
    for (int group = 2; group <= 5; ++group) {
        if (match.capturedStart(group) >= 0)
            named = match.captured(group);
    }
    if (match.capturedStart(3) >= 0)
        named.replace(QStringLiteral("\"\""), QStringLiteral("\""));
    if (named.compare(table, Qt::CaseInsensitive) != 0)
        return std::nullopt;

    // Rows of other tables or groups of rows anywhere in the rest, even inside a text, and the whole statement
    // is read at its open.
    const QString rest = match.captured(6);
    static const QRegularExpression otherRows(QStringLiteral("\\b(?:UNION|INTERSECT|EXCEPT|GROUP|HAVING|WINDOW)\\b"),
                                              Options);
    if (otherRows.match(rest).hasMatch())
        return std::nullopt;
    // An ORDER BY term that is a number names a column by its position, which spelling "*" out would move onto
    // the length that stands for a binary column.
    static const QRegularExpression orderBy(QStringLiteral("\\bORDER\\s+BY\\b([^)]*?)(?:\\bLIMIT\\b|\\)|$)"), Options);
    static const QRegularExpression positionTerm(QStringLiteral("(?:^|,)[\\s(+-]*\\d"), Options);
    for (auto it = orderBy.globalMatch(rest); it.hasNext();) {
        if (positionTerm.match(it.next().captured(1)).hasMatch())
            return std::nullopt;
    }
    return match.capturedStart(1);
}

// The counter among the columns that "*" gives: the one primary key column, declared INTEGER.
int counterColumn(const std::vector<TableColumn> &columns)
{
    int counter = -1;
    int keys = 0;
    int position = 0;
    for (const TableColumn &column : columns) {
        if (column.primaryKey) {
            ++keys;
            if (!column.hidden && column.type.trimmed().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
                counter = position;
        }
        if (!column.hidden)
            ++position;
    }
    return keys == 1 ? counter : -1;
}

// Sets the engine's wait for another program's lock to nothing for as long as it lives.
class NoLockWait
{
public:
    explicit NoLockWait(const QSqlDatabase &database) : m_query(database)
    {
        if (m_query.exec(QStringLiteral("PRAGMA busy_timeout")) && m_query.next())
            m_previousMs = m_query.value(0).toInt();
        m_query.exec(QStringLiteral("PRAGMA busy_timeout = 0"));
    }
    ~NoLockWait() { m_query.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(m_previousMs)); }
    NoLockWait(const NoLockWait &) = delete;
    NoLockWait &operator=(const NoLockWait &) = delete;

private:
    QSqlQuery m_query;
    int m_previousMs = 0;
};

} // namespace

std::optional<DeferredRead> planDeferredRead(const QString &engineSql, const QString &table,
                                             const std::vector<TableColumn> &columns, bool countsWithoutReuse)
{
    if (!countsWithoutReuse || table.isEmpty())
        return std::nullopt;
    const std::optional<qsizetype> star = starOfWholeRows(engineSql, table);
    if (!star)
        return std::nullopt;
    DeferredRead plan;
    plan.keyColumn = counterColumn(columns);
    if (plan.keyColumn < 0)
        return std::nullopt;
    QStringList selected;
    for (const TableColumn &column : columns) {
        if (column.hidden)
            continue;
        const int position = int(plan.names.size());
        plan.names.push_back(column.name);
        const bool binary = kindOfDeclaredType(column.type, column.primaryKey).kind == FieldKind::Blob;
        if (binary && position < MaxDeferredColumn) {
            plan.deferredColumns.push_back(position);
            // Its length alone reads none of its bytes; without an alias, so that an ORDER BY by the column's
            // name still means the column.
            selected << QStringLiteral("length(%1)").arg(quotedIdentifier(column.name));
        } else {
            selected << quotedIdentifier(column.name);
        }
    }
    if (plan.deferredColumns.empty())
        return std::nullopt;
    plan.statement = QString(engineSql).replace(*star, 1, selected.join(QStringLiteral(", ")));
    return plan;
}

QVariant readDeferredValue(const QSqlDatabase &database, const QString &table, const QString &keyColumn,
                           const QVariant &key, const QString &column)
{
    const NoLockWait noWait(database);
    QSqlQuery query(database);
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                           .arg(quotedIdentifier(column), quotedIdentifier(table), quotedIdentifier(keyColumn))))
        throw core::Failure(engineText(query.lastError()));
    query.addBindValue(key);
    if (!query.exec())
        throw core::Failure(engineText(query.lastError()));
    if (!query.next()) {
        if (query.lastError().isValid())
            throw core::Failure(engineText(query.lastError()));
        throw core::Failure(QStringLiteral("The row is no longer in the database"));
    }
    return query.isNull(0) ? QVariant() : query.value(0);
}

} // namespace platform::db
