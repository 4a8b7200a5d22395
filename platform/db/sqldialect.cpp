/*
 * Holds the small pieces of engine SQL that statements need. It rewrites a leading TOP into a
 * trailing LIMIT, finds the table named after FROM, and writes a name as a double-quoted
 * identifier.
 */
#include "platform/db/sqldialect.h"

#include <QRegularExpression>

namespace platform::db {

QString toEngineSql(const QString &sql)
{
    // Only a TOP right after the first SELECT is matched. "SELECT TOP 5 * FROM T;" splits into
    // "SELECT ", "5" and "* FROM T;", and becomes "SELECT * FROM T", a newline and "LIMIT 5".
    static const QRegularExpression top(QStringLiteral("^(\\s*SELECT\\s+)TOP\\s+(\\d+)\\s+(.*)$"),
                                        QRegularExpression::CaseInsensitiveOption
                                            | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = top.match(sql);
    if (!match.hasMatch())
        return sql;
    QString rest = match.captured(3);
    // Trailing blanks and semicolons go, so LIMIT follows the last clause and not a statement
    // terminator.
    while (!rest.isEmpty() && (rest.back().isSpace() || rest.back() == u';'))
        rest.chop(1);
    // On a line of its own, so that a comment at the end of the text cannot swallow it.
    return match.captured(1) + rest + QStringLiteral("\nLIMIT ") + match.captured(2);
}

QString tableNameOf(const QString &sql)
{
    // The first FROM anywhere in the text is used. The name is bracketed, double-quoted with ""
    // for a quote, or bare up to a blank, ";", ",", "(" or ")".
    static const QRegularExpression from(
        QStringLiteral("\\bFROM\\s+(?:\\[([^\\]]*)\\]|\"((?:[^\"]|\"\")*)\"|([^\\s;,()]+))"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = from.match(sql);
    if (!match.hasMatch())
        return QString();
    if (match.capturedStart(1) >= 0)
        return match.captured(1);
    if (match.capturedStart(2) >= 0)
        return match.captured(2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return match.captured(3);
}

QString quotedIdentifier(const QString &name)
{
    QString escaped = name;
    // Each quote is doubled: a"b becomes "a""b".
    escaped.replace(u'"', QStringLiteral("\"\""));
    return u'"' + escaped + u'"';
}

} // namespace platform::db
