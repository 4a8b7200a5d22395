/*
 * Turns a schema text into SQLite statements and runs them on a fresh file, which takes the
 * database's name only once every statement has succeeded; statementsOf splits the text, runOn
 * executes it under a connection of its own, and createDatabase joins them around a temporary
 * ".part" file.
 */
#include "data/schemafile.h"

#include "platform/core/failure.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <atomic>

namespace data {

namespace {

// Drops each line whose trimmed text starts with "--", then cuts the rest at every ';' and keeps
// the non-blank pieces trimmed; for "-- note\nCREATE TABLE a(x);\n;" it yields the one statement
// "CREATE TABLE a(x)".
QStringList statementsOf(const QString &schema)
{
    QStringList lines;
    for (const QString &line : schema.split(u'\n')) {
        if (!line.trimmed().startsWith(QLatin1String("--")))
            lines << line;
    }
    QStringList statements;
    for (const QString &statement : lines.join(u'\n').split(u';')) {
        if (!statement.trimmed().isEmpty())
            statements << statement.trimmed();
    }
    return statements;
}

// Runs the statements on a new file; returns the engine's message, empty on success.
QString runOn(const QString &file, const QStringList &statements)
{
    // Each call registers a connection name of its own, so a call never reuses a name that is
    // still registered.
    static std::atomic<int> counter{0};
    const QString name = QStringLiteral("klipora-schema-%1").arg(++counter);
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (!db.open()) {
            error = db.lastError().text();
        } else {
            QSqlQuery query(db);
            for (const QString &statement : statements) {
                if (!query.exec(statement)) {
                    error = query.lastError().text();
                    break;
                }
            }
            query.finish();
            db.close();
        }
    }
    // Removed only after the inner block has destroyed db and query, since Qt warns about removing
    // a connection still in use.
    QSqlDatabase::removeDatabase(name);
    return error;
}

} // namespace

QString schemaPath()
{
    return QStringLiteral(KLIPORA_SCHEMA_PATH);
}

bool createDatabase(const QString &schemaPath, const QString &databasePath)
{
    if (QFileInfo::exists(databasePath))
        return false;
    QFile schemaFile(schemaPath);
    if (!schemaFile.open(QIODevice::ReadOnly))
        throw platform::core::Failure(QStringLiteral("Cannot open file \"%1\". %2").arg(schemaPath, schemaFile.errorString()));
    const QStringList statements = statementsOf(QString::fromUtf8(schemaFile.readAll()));

    // Made under a name of its own and renamed at the end, so that the target is either absent or complete.
    const QString part = databasePath + QStringLiteral(".part");
    // A leftover from an earlier run is removed, so the statements run on an empty file.
    QFile::remove(part);
    const QString error = runOn(part, statements);
    if (!error.isEmpty()) {
        QFile::remove(part);
        throw platform::core::Failure(error);
    }
    if (!QFile::rename(part, databasePath)) {   // refuses a file that appeared meanwhile
        QFile::remove(part);
        return false;
    }
    return true;
}

} // namespace data
