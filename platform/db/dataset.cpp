/*
 * Keeps the rows of one query as an in-memory snapshot that the dataset browses, appends to and
 * posts from. Open runs the command text once, forward only, and converts each value as it reads
 * it. Values of a deferred-read plan are the exception: they are held as their length, date-times
 * are held as the engine gave them, and held() completes either one at its first use. Append adds
 * a pending row at the end; Post writes it with an INSERT of only the fields that were set, and
 * navigation, another append or a cancel discards it. Every row carries a process-wide serial,
 * which is what bookmarks name.
 */
#include "platform/db/dataset.h"

#include "platform/core/failure.h"
#include "platform/db/connection.h"
#include "platform/db/deferredread.h"
#include "platform/db/fieldkind.h"
#include "platform/db/sqldialect.h"
#include "platform/db/sqlerror.h"

#include <QHash>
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
    // Starts at 1, because serial 0 is the default bookmark and rowOf never matches it.
    static std::atomic<quint64> serial{0};
    return ++serial;
}

} // namespace

const QString DataSet::ClosedMessage = QStringLiteral("Cannot perform this operation on a closed dataset");

DataSet::DataSet(QObject *parent) : QObject(parent) {}

DataSet::~DataSet()
{
    // Takes this dataset off the list that the connection closes on Close and unhooks when it is
    // destroyed.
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
    // AfterScroll is raised only when there is a current row.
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
    // BeforeOpen runs before the connection and command text are checked, so a handler can still
    // set either one.
    HandleBeforeOpen();
    if (!m_connection)
        throw core::Failure(QStringLiteral("The dataset has no connection"));
    m_connection->Open();
    if (m_commandText.trimmed().isEmpty())
        throw core::Failure(QStringLiteral("Command text was not set for the command object."));

    const QSqlDatabase db = database();
    const QString table = UpdateTableName();
    // An empty list means the command text names no table that the file declares. In that case no
    // deferred read is planned, and the fields take their kinds from the values.
    const std::vector<TableColumn> declared = tableColumns(db, table);
    const QString engineSql = toEngineSql(m_commandText);
    const std::optional<DeferredRead> deferred =
        declared.empty() ? std::nullopt : planDeferredRead(engineSql, table, declared, countsWithoutReuse(db, table));

    QSqlQuery query(db);
    // The rows are read exactly once into m_rows, so the engine never has to keep them for going
    // back.
    query.setForwardOnly(true);
    if (!query.exec(deferred ? deferred->statement : engineSql))
        throw core::Failure(engineText(query.lastError()));
    if (!query.isSelect())
        throw core::Failure(QStringLiteral("The command text returns no rows."));

    m_fields.clear();
    m_rows.clear();
    // A deferred plan's names replace the statement's column names, so that a column read as its
    // length keeps the table's name.
    readFields(declared, query.record(), deferred ? deferred->names : std::vector<QString>{});
    std::vector<bool> isDeferred(m_fields.size(), false);
    if (deferred) {
        for (const int column : deferred->deferredColumns)
            isDeferred[column] = true;
    }
    while (query.next()) {
        Row row;
        row.serial = nextSerial();
        row.values.reserve(m_fields.size());
        // Only fields below MaxDeferredColumn can be deferred, because the unread and unconverted
        // masks have one bit per field index.
        for (int i = 0; i < int(m_fields.size()); ++i) {
            if (query.isNull(i)) {
                row.values.emplace_back();
            } else if (isDeferred[i]) {
                // Its length: an empty value needs no read later.
                const bool empty = query.value(i).toLongLong() == 0;
                // A length of zero is held as the converted empty value, so held() never goes to
                // the file for it.
                row.values.push_back(empty ? fromStorage(m_fields[i].kind, QByteArray("")) : QVariant());
                if (!empty)
                    row.unread |= quint64(1) << i;
            } else if (m_fields[i].kind == FieldKind::DateTime && i < MaxDeferredColumn) {
                // A local date-time asks the system's time zone each time one is made: made at first use.
                row.values.push_back(query.value(i));
                row.unconverted |= quint64(1) << i;
            } else {
                row.values.push_back(fromStorage(m_fields[i].kind, query.value(i)));
            }
        }
        // An error while stepping stops the read, and the half-filled row is not kept.
        if (query.lastError().isValid())
            break;
        m_rows.push_back(std::move(row));
    }
    // After a failed read the dataset stays Inactive with no fields or rows, so no partial
    // snapshot can be browsed.
    if (query.lastError().isValid()) {
        const QString error = engineText(query.lastError());
        m_fields.clear();
        m_rows.clear();
        throw core::Failure(error);
    }
    // Only a deferred plan leaves a table and a key field for held() to read from.
    m_deferredTable = deferred ? table : QString();
    m_keyField = deferred ? deferred->keyColumn : -1;
    m_state = State::Browse;
    m_current = m_rows.empty() ? -1 : 0;
    m_eof = m_rows.empty();
    HandleAfterOpen();
}

void DataSet::readFields(const std::vector<TableColumn> &declared, const QSqlRecord &record,
                         const std::vector<QString> &names)
{
    QHash<QString, const TableColumn *> byName;
    for (const TableColumn &column : declared)
        byName.insert(column.name.toLower(), &column);
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField column = record.field(i);
        FieldInfo field;
        // A deferred column comes as its length: its name is the table's.
        field.name = i < int(names.size()) ? names[i] : column.name();
        const auto found = byName.constFind(field.name.toLower());
        if (found != byName.constEnd()) {
            const TableColumn &declaredColumn = **found;
            const DeclaredKind kind = kindOfDeclaredType(declaredColumn.type, declaredColumn.primaryKey);
            field.kind = kind.kind;
            field.size = kind.size;
            // A field is required only when the caller must supply its value. A NOT NULL column
            // with a default, or a counter, is filled by the engine.
            field.required = declaredColumn.notNull && !declaredColumn.hasDefault && field.kind != FieldKind::AutoInc;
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
    // Dropping the rows ends every bookmark, because a reopen hands out new serials.
    m_rows.clear();
    m_fields.clear();
    m_assigned.clear();
    m_deferredTable.clear();
    m_keyField = -1;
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
    // The pending row is always the last one, since Append pushes it at the end.
    m_rows.pop_back();
    m_assigned.clear();
    // Returns to the row that was current before Append, bounded by the rows left. With three rows
    // and index 1 current, Append makes index 3 current; a discard pops it and goes back to 1.
    // With no rows before, min(-1, -1) leaves no current row.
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
        // Past the last row, the current row stays where it was and only Eof changes.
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
    // A pending row on its own makes the dataset not empty, even though RecordCount is 0.
    return RecordCount() == 0 && m_state != State::Insert;
}

void DataSet::Append()
{
    checkActive();
    discardPending();
    Row row;
    row.serial = nextSerial();
    row.values.assign(m_fields.size(), QVariant());
    m_rows.push_back(std::move(row));
    // Every field starts unset, and Post writes only the fields set through setValue.
    m_assigned.assign(m_fields.size(), false);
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
        if (!m_assigned[i])
            continue;
        columns << quotedIdentifier(m_fields[i].name);
        marks << QStringLiteral("?");
        values << toStorage(m_fields[i].kind, row.values[i]);
    }
    const QString table = quotedIdentifier(UpdateTableName());
    // With no field set, the row gets the table's defaults.
    const QString sql = columns.isEmpty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(u','), marks.join(u','));
    QSqlQuery query(database());
    if (!query.prepare(sql))
        throw core::Failure(engineText(query.lastError()));
    for (const QVariant &value : std::as_const(values))
        query.addBindValue(value);
    // On a failure the state stays Insert, so the row is still pending and can be cancelled or
    // posted again.
    if (!query.exec())
        throw core::Failure(engineText(query.lastError()));

    const QVariant id = query.lastInsertId();
    for (int i = 0; i < int(m_fields.size()); ++i) {
        // Every counter field of the posted row takes the engine's new row id; the other values
        // stay as they were posted.
        if (m_fields[i].kind == FieldKind::AutoInc && id.isValid())
            row.values[i] = id.toLongLong();
    }
    m_assigned.clear();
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
    return m_current < 0 ? QVariant() : held(m_rows[m_current], index);
}

QVariant DataSet::oldValue(int index) const
{
    // The pending row has no old values; every other row's are the values it was read or posted with.
    if (m_current < 0 || m_state == State::Insert)
        return QVariant();
    return held(m_rows[m_current], index);
}

const QVariant &DataSet::held(const Row &row, int index) const
{
    // A field at or past MaxDeferredColumn has no bit, so it is never read late or converted late.
    const quint64 bit = index < MaxDeferredColumn ? quint64(1) << index : 0;
    if (row.unread & bit) {
        // Looks the value up in the deferred table by the row's key; a null from the file is held
        // as an invalid value.
        const QVariant stored = readDeferredValue(database(), m_deferredTable, m_fields[m_keyField].name,
                                                  row.values[m_keyField], m_fields[index].name);
        row.values[index] = stored.isNull() ? QVariant() : fromStorage(m_fields[index].kind, stored);
        // Clearing the bit means the file is read once per row and field.
        row.unread &= ~bit;
    } else if (row.unconverted & bit) {
        row.values[index] = fromStorage(m_fields[index].kind, row.values[index]);
        row.unconverted &= ~bit;
    }
    return row.values[index];
}

void DataSet::setValue(int index, const QVariant &value)
{
    // Only the pending row takes values; browsed rows stay as they were read.
    if (m_state != State::Insert)
        throw core::Failure(QStringLiteral("Dataset not in edit or insert mode"));
    if (m_fields[index].kind == FieldKind::AutoInc)
        throw core::Failure(QStringLiteral("Field '%1' cannot be modified").arg(m_fields[index].name));
    m_rows[m_current].values[index] = value;
    m_assigned[index] = true;
}

Bookmark DataSet::GetBookmark() const
{
    checkActive();
    // With no current row this gives serial 0, which rowOf never finds.
    return Bookmark{m_current < 0 ? 0 : m_rows[m_current].serial};
}

int DataSet::rowOf(const Bookmark &bookmark) const
{
    // Serials grow in the order rows are held, so the rows are sorted by them.
    const auto it = std::lower_bound(m_rows.begin(), m_rows.end(), bookmark.serial,
                                     [](const Row &row, quint64 serial) { return row.serial < serial; });
    // A bookmark from another dataset or from an earlier open carries a serial that no held row
    // has, so it gives -1.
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
    return held(m_rows[row], index);
}

} // namespace platform::db
