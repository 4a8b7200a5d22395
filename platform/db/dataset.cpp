#include "platform/db/dataset.h"

#include "platform/core/failure.h"
#include "platform/db/connection.h"
#include "platform/db/fieldkind.h"
#include "platform/db/sqldialect.h"
#include "platform/db/sqlerror.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <atomic>

namespace platform::db {

namespace {

// Row serials are numbered across every dataset of the process: a bookmark names one row of one dataset, so
// one taken from another dataset finds no row instead of the row that happens to share its number. Within a
// dataset they grow in the order its rows are held.
quint64 nextSerial()
{
    static std::atomic<quint64> serial{0};
    return ++serial;
}

} // namespace

const QString DataSet::ClosedMessage = QStringLiteral("Cannot perform this operation on a closed dataset");

DataSet::DataSet(QObject *parent) : QObject(parent) {}

DataSet::~DataSet()
{
    if (m_connection)
        m_connection->detach(this);
}

void DataSet::setConnection(Connection *connection)
{
    if (m_connection == connection)
        return;
    if (m_connection)
        m_connection->detach(this);
    m_connection = connection;
    if (m_connection)
        m_connection->attach(this);
}

void DataSet::setActive(bool active)
{
    if (active)
        Open();
    else
        Close();
}

void DataSet::raise(const Event &event)
{
    if (event)
        event(*this);
}

void DataSet::HandleBeforeOpen()
{
    raise(BeforeOpen);
}

void DataSet::HandleAfterOpen()
{
    raise(AfterOpen);
    if (!m_rows.empty())
        raise(AfterScroll);
}

void DataSet::HandleAfterClose()
{
    raise(AfterClose);
}

void DataSet::HandleBeforePost()
{
    raise(BeforePost);
}

QString DataSet::UpdateTableName() const
{
    return tableNameOf(m_commandText);
}

void DataSet::Open()
{
    if (Active())
        return;
    HandleBeforeOpen();
    if (!m_connection)
        throw core::Failure(QStringLiteral("The dataset has no connection"));
    m_connection->Open();
    if (m_commandText.trimmed().isEmpty())
        throw core::Failure(QStringLiteral("Command text was not set for the command object."));

    QSqlQuery query(database());
    query.setForwardOnly(true);
    if (!query.exec(toEngineSql(m_commandText)))
        throw core::Failure(engineText(query.lastError()));
    if (!query.isSelect())
        throw core::Failure(QStringLiteral("The command text returns no rows."));

    m_fields.clear();
    m_rows.clear();
    readFields(UpdateTableName(), query.record());
    while (query.next()) {
        Row row;
        row.serial = nextSerial();
        row.values.reserve(m_fields.size());
        for (int i = 0; i < int(m_fields.size()); ++i)
            row.values.push_back(query.isNull(i) ? QVariant() : fromStorage(m_fields[i].kind, query.value(i)));
        if (query.lastError().isValid())
            break;
        row.oldValues = row.values;
        row.assigned.assign(m_fields.size(), false);
        m_rows.push_back(std::move(row));
    }
    if (query.lastError().isValid()) {
        const QString error = engineText(query.lastError());
        m_fields.clear();
        m_rows.clear();
        throw core::Failure(error);
    }
    m_state = State::Browse;
    m_current = m_rows.empty() ? -1 : 0;
    m_eof = m_rows.empty();
    HandleAfterOpen();
}

void DataSet::readFields(const QString &table, const QSqlRecord &record)
{
    struct Declared
    {
        QString type;
        bool notNull = false;
        bool hasDefault = false;
        bool key = false;
    };
    QHash<QString, Declared> declared;
    if (!table.isEmpty()) {
        QSqlQuery info(database());
        if (info.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quotedIdentifier(table)))) {
            while (info.next()) {
                declared.insert(info.value(1).toString().toLower(),
                                {info.value(2).toString(), info.value(3).toInt() != 0, !info.isNull(4),
                                 info.value(5).toInt() != 0});
            }
        }
    }
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField column = record.field(i);
        FieldInfo field;
        field.name = column.name();
        const auto found = declared.constFind(field.name.toLower());
        if (found != declared.constEnd()) {
            const DeclaredKind kind = kindOfDeclaredType(found->type, found->key);
            field.kind = kind.kind;
            field.size = kind.size;
            field.required = found->notNull && !found->hasDefault && field.kind != FieldKind::AutoInc;
        } else {
            field.kind = kindOfValueType(column.metaType());
        }
        m_fields.push_back(field);
    }
}

void DataSet::Close()
{
    if (!Active())
        return;
    m_rows.clear();
    m_fields.clear();
    m_current = -1;
    m_currentBeforeInsert = -1;
    m_eof = true;
    m_state = State::Inactive;
    HandleAfterClose();
}

QSqlDatabase DataSet::database() const
{
    if (!m_connection)
        throw core::Failure(QStringLiteral("The dataset has no connection"));
    return m_connection->database();
}

void DataSet::checkActive() const
{
    if (!Active())
        throw core::Failure(ClosedMessage);
}

void DataSet::discardPending()
{
    if (m_state != State::Insert)
        return;
    m_rows.pop_back();
    m_current = std::min(m_currentBeforeInsert, int(m_rows.size()) - 1);
    m_eof = m_rows.empty();
    m_state = State::Browse;
}

void DataSet::First()
{
    checkActive();
    discardPending();
    m_current = m_rows.empty() ? -1 : 0;
    m_eof = m_rows.empty();
    if (!m_rows.empty())
        raise(AfterScroll);
}

void DataSet::Next()
{
    checkActive();
    discardPending();
    if (m_current + 1 < int(m_rows.size())) {
        ++m_current;
        m_eof = false;
        raise(AfterScroll);
    } else {
        m_eof = true;
    }
}

bool DataSet::Eof() const
{
    checkActive();
    return m_eof;
}

int DataSet::RecordCount() const
{
    checkActive();
    return int(m_rows.size()) - (m_state == State::Insert ? 1 : 0);
}

bool DataSet::IsEmpty() const
{
    return RecordCount() == 0 && m_state != State::Insert;
}

void DataSet::Append()
{
    checkActive();
    discardPending();
    Row row;
    row.serial = nextSerial();
    row.values.assign(m_fields.size(), QVariant());
    row.oldValues = row.values;
    row.assigned.assign(m_fields.size(), false);
    m_rows.push_back(std::move(row));
    m_currentBeforeInsert = m_current;
    m_current = int(m_rows.size()) - 1;
    m_eof = false;
    m_state = State::Insert;
    raise(AfterScroll);
}

void DataSet::Post()
{
    checkActive();
    if (m_state != State::Insert)
        return;
    HandleBeforePost();
    if (m_state != State::Insert)   // a handler cancelled or closed
        return;

    Row &row = m_rows.back();
    QStringList columns;
    QStringList marks;
    QVariantList values;
    for (int i = 0; i < int(m_fields.size()); ++i) {
        if (!row.assigned[i])
            continue;
        columns << quotedIdentifier(m_fields[i].name);
        marks << QStringLiteral("?");
        values << toStorage(m_fields[i].kind, row.values[i]);
    }
    const QString table = quotedIdentifier(UpdateTableName());
    const QString sql = columns.isEmpty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(u','), marks.join(u','));
    QSqlQuery query(database());
    if (!query.prepare(sql))
        throw core::Failure(engineText(query.lastError()));
    for (const QVariant &value : std::as_const(values))
        query.addBindValue(value);
    if (!query.exec())
        throw core::Failure(engineText(query.lastError()));

    const QVariant id = query.lastInsertId();
    for (int i = 0; i < int(m_fields.size()); ++i) {
        if (m_fields[i].kind == FieldKind::AutoInc && id.isValid())
            row.values[i] = id.toLongLong();
    }
    row.oldValues = row.values;
    row.assigned.assign(m_fields.size(), false);
    m_state = State::Browse;
}

void DataSet::Cancel()
{
    checkActive();
    if (m_state != State::Insert)
        return;
    discardPending();
    if (m_current >= 0)
        raise(AfterScroll);
}

int DataSet::FieldCount() const
{
    checkActive();
    return int(m_fields.size());
}

Field DataSet::FieldByName(const QString &name)
{
    fieldIndex(name);
    return Field(this, name);
}

QList<Field> DataSet::Fields()
{
    checkActive();
    QList<Field> fields;
    for (const FieldInfo &info : m_fields)
        fields.append(Field(this, info.name));
    return fields;
}

int DataSet::fieldIndex(const QString &name) const
{
    checkActive();
    for (int i = 0; i < int(m_fields.size()); ++i) {
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    throw core::Failure(QStringLiteral("Field '%1' not found").arg(name));
}

const FieldInfo &DataSet::fieldInfo(int index) const
{
    return m_fields[index];
}

QVariant DataSet::value(int index) const
{
    return m_current < 0 ? QVariant() : m_rows[m_current].values[index];
}

QVariant DataSet::oldValue(int index) const
{
    return m_current < 0 ? QVariant() : m_rows[m_current].oldValues[index];
}

void DataSet::setValue(int index, const QVariant &value)
{
    if (m_state != State::Insert)
        throw core::Failure(QStringLiteral("Dataset not in edit or insert mode"));
    if (m_fields[index].kind == FieldKind::AutoInc)
        throw core::Failure(QStringLiteral("Field '%1' cannot be modified").arg(m_fields[index].name));
    m_rows[m_current].values[index] = value;
    m_rows[m_current].assigned[index] = true;
}

Bookmark DataSet::GetBookmark() const
{
    checkActive();
    return Bookmark{m_current < 0 ? 0 : m_rows[m_current].serial};
}

int DataSet::rowOf(const Bookmark &bookmark) const
{
    // Serials grow in the order rows are held, so the rows are sorted by them.
    const auto it = std::lower_bound(m_rows.begin(), m_rows.end(), bookmark.serial,
                                     [](const Row &row, quint64 serial) { return row.serial < serial; });
    return (it != m_rows.end() && it->serial == bookmark.serial && bookmark.serial != 0)
        ? int(it - m_rows.begin())
        : -1;
}

QVariant DataSet::FieldValueAt(const Bookmark &bookmark, const QString &fieldName) const
{
    const int index = fieldIndex(fieldName);
    const int row = rowOf(bookmark);
    if (row < 0)
        throw core::Failure(QStringLiteral("The row is no longer in the dataset"));
    return m_rows[row].values[index];
}

} // namespace platform::db
