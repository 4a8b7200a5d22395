#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QString>

namespace platform::db {

class DataSet;

// A connection to one SQLite database file, configured by an OLE DB style connection string of which only
// "Data Source" is used (every other key is accepted and ignored). A missing file fails to connect with
// "Could not find file '<path>'." and is never created; a locked file fails after the busy time-out. Every
// other failure throws platform::core::Failure with the engine's text.
class Connection : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultBusyTimeoutMs = 3000;

    explicit Connection(QObject *parent = nullptr);
    ~Connection() override;

    QString ConnectionString() const { return m_connectionString; }
    // Fails with "Operation is not allowed when the object is open." while connected.
    void setConnectionString(const QString &connectionString);

    bool Connected() const;
    void setConnected(bool connected);
    void Open();
    void Close();   // closes the datasets that use this connection first

    // Runs one statement; any rows it returns are released at once.
    void Execute(const QString &sql);

    int busyTimeoutMs() const { return m_busyTimeoutMs; }
    void setBusyTimeoutMs(int ms) { m_busyTimeoutMs = ms; }

    // The file named by "Data Source" in a connection string; empty when it names none.
    static QString dataSourceOf(const QString &connectionString);

    // For the datasets of this connection.
    QSqlDatabase database() const;
    void attach(DataSet *dataSet);
    void detach(DataSet *dataSet);

private:
    void closeDatabase();   // closes and forgets the engine's connection, if there is one

    QString m_connectionString;
    QString m_qtName;   // unique per object
    int m_busyTimeoutMs = DefaultBusyTimeoutMs;
    QList<QPointer<DataSet>> m_dataSets;
};

} // namespace platform::db
