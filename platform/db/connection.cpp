#include "platform/db/connection.h"

#include "platform/core/failure.h"
#include "platform/db/connectionstring.h"
#include "platform/db/dataset.h"
#include "platform/db/sqldialect.h"
#include "platform/db/sqlerror.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QUrl>

#include <atomic>

namespace platform::db {

namespace {

const QString ClosedConnectionMessage = QStringLiteral("Operation is not allowed when the object is closed.");
const QString OpenConnectionMessage = QStringLiteral("Operation is not allowed when the object is open.");

QString uniqueQtName()
{
    static std::atomic<quint64> counter{0};
    return QStringLiteral("klipora-db-%1").arg(++counter);
}

} // namespace

Connection::Connection(QObject *parent) : QObject(parent), m_qtName(uniqueQtName()) {}

Connection::~Connection()
{
    const auto dataSets = m_dataSets;
    for (const QPointer<DataSet> &dataSet : dataSets) {
        if (dataSet)
            dataSet->setConnection(nullptr);
    }
    closeDatabase();
}

void Connection::setConnectionString(const QString &connectionString)
{
    // The open database was found through the old string; it would no longer be the one the string names.
    if (Connected())
        throw core::Failure(OpenConnectionMessage);
    m_connectionString = connectionString;
}

QString Connection::dataSourceOf(const QString &connectionString)
{
    QString source;
    for (const auto &[key, value] : parseConnectionString(connectionString)) {
        if (key.compare(QLatin1String("Data Source"), Qt::CaseInsensitive) == 0)
            source = value;
    }
    return source;
}

bool Connection::Connected() const
{
    return QSqlDatabase::contains(m_qtName) && QSqlDatabase::database(m_qtName, false).isOpen();
}

void Connection::setConnected(bool connected)
{
    if (connected)
        Open();
    else
        Close();
}

QSqlDatabase Connection::database() const
{
    if (!Connected())
        throw core::Failure(ClosedConnectionMessage);
    return QSqlDatabase::database(m_qtName, false);
}

void Connection::Open()
{
    if (Connected())
        return;
    const QString source = dataSourceOf(m_connectionString);
    if (source.isEmpty())
        throw core::Failure(QStringLiteral("The connection string names no Data Source"));

    // The engine's own text for a missing file does not name it. mode=rw below still refuses to create one
    // that goes missing in between.
    const QString path = QFileInfo(source).absoluteFilePath();
    if (!QFileInfo::exists(path))
        throw core::Failure(QStringLiteral("Could not find file '%1'.").arg(path));

    // mode=rw: a missing file is an error, never an empty new database.
    QUrl uri = QUrl::fromLocalFile(path);
    uri.setQuery(QStringLiteral("mode=rw"));
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_qtName);
        db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(m_busyTimeoutMs));
        if (!db.open()) {
            error = engineText(db.lastError());
        } else {
            // Opening alone reads nothing: a file that is no database, or one that another process holds
            // locked, shows only at the first read.
            QSqlQuery probe(db);
            if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
                error = engineText(probe.lastError());
        }
        if (!error.isEmpty())
            db.close();
    }
    if (!error.isEmpty()) {
        QSqlDatabase::removeDatabase(m_qtName);
        throw core::Failure(error);
    }
}

void Connection::Close()
{
    const auto dataSets = m_dataSets;
    for (const QPointer<DataSet> &dataSet : dataSets) {
        if (dataSet)
            dataSet->Close();
    }
    closeDatabase();
}

void Connection::closeDatabase()
{
    if (QSqlDatabase::contains(m_qtName)) {
        QSqlDatabase::database(m_qtName, false).close();
        QSqlDatabase::removeDatabase(m_qtName);
    }
}

void Connection::Execute(const QString &sql)
{
    QSqlQuery query(database());
    if (!query.exec(toEngineSql(sql)))
        throw core::Failure(engineText(query.lastError()));
    query.finish();
}

void Connection::attach(DataSet *dataSet)
{
    if (!m_dataSets.contains(dataSet))
        m_dataSets.append(dataSet);
}

void Connection::detach(DataSet *dataSet)
{
    m_dataSets.removeAll(dataSet);
}

} // namespace platform::db
