/*
 * Keeps a table's records in memory and lets new ones in only through NewRecord handles. append()
 * on an open table gives a handle stamped with the table's close count. The setters gather values
 * in the handle, and post() checks the stamp again before insert() places the whole record at its
 * sorted position between the aboutToInsert and inserted signals. close() empties the table
 * between aboutToReset and reset and raises the count, so no handle from before it can post.
 */
#include "platform/ui/grid/memtable.h"

#include "platform/core/failure.h"
#include "platform/core/listindexerror.h"

#include <QTimeZone>

#include <utility>

namespace platform::ui::grid {

const QString MemTable::ClosedMessage = QStringLiteral("Cannot perform this operation on a closed dataset");
const QString MemTable::NotInsertingMessage = QStringLiteral("Dataset not in edit or insert mode");

namespace {

// The first `limit` characters, counting a surrogate pair as the one character it stands for.
QString firstCharacters(const QString &text, int limit)
{
    // end counts UTF-16 units while counted counts characters: for "a", a surrogate pair, "b" and
    // a limit of 2, end goes to 1 and then to 3, so the pair is kept whole and "b" is dropped.
    qsizetype end = 0;
    for (int counted = 0; counted < limit && end < text.size(); ++counted) {
        // A high surrogate at the end of the text, or one not followed by a low surrogate, counts
        // as one character on its own.
        const bool pair = text[end].isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate();
        end += pair ? 2 : 1;
    }
    return text.left(end);
}

// Null before any value; the values of one field are all of its type.
bool lessThan(FieldType type, const QVariant &a, const QVariant &b)
{
    // With both null neither is less, so null keys keep their posted order among themselves.
    if (a.isNull() || b.isNull())
        return a.isNull() && !b.isNull();
    if (type == FieldType::DateTime)
        return a.toDateTime() < b.toDateTime();
    // String and Memo values compare as text, by the values of their UTF-16 code units.
    return a.toString() < b.toString();
}

} // namespace

// Every value starts as a null QVariant, one per field, so a field never set is posted as null.
NewRecord::NewRecord(MemTable &table, quint64 generation)
    : m_table(&table), m_generation(generation), m_values(table.fields().size()), m_pending(true)
{
}

// The moved-from handle stops being pending, so only one handle can post the record.
NewRecord::NewRecord(NewRecord &&other) noexcept
    : m_table(std::move(other.m_table)),
      m_generation(other.m_generation),
      m_values(std::move(other.m_values)),
      m_pending(std::exchange(other.m_pending, false))
{
}

NewRecord &NewRecord::operator=(NewRecord &&other) noexcept
{
    if (this != &other) {
        m_table = std::move(other.m_table);
        m_generation = other.m_generation;
        m_values = std::move(other.m_values);
        m_pending = std::exchange(other.m_pending, false);
    }
    return *this;
}

NewRecord::~NewRecord() = default;

void NewRecord::checkPending() const
{
    // Checked in this order: a spent handle, then a table that is gone or closed, then a table
    // closed and reopened since append(), which is active again but has a new generation.
    if (!m_pending)
        throw core::Failure(MemTable::NotInsertingMessage);
    if (!m_table || !m_table->active())
        throw core::Failure(MemTable::ClosedMessage);
    if (m_generation != m_table->m_generation)
        throw core::Failure(MemTable::NotInsertingMessage);
}

int NewRecord::checkedField(const QString &field, FieldType type, const char *what) const
{
    checkPending();
    const int index = m_table->fieldIndex(field);
    const FieldType actual = m_table->fields()[std::size_t(index)].type;
    // A DateTime field takes only setDateTime(), and setString() takes both String and Memo
    // fields.
    const bool fits = type == FieldType::DateTime ? actual == FieldType::DateTime : actual != FieldType::DateTime;
    if (!fits)
        throw core::Failure(QStringLiteral("Field '%1' does not hold %2").arg(field, QLatin1String(what)));
    return index;
}

void NewRecord::setString(const QString &field, const QString &value)
{
    const int index = checkedField(field, FieldType::String, "text");
    const FieldDef &def = m_table->fields()[std::size_t(index)];
    // Memo fields and Strings of size 0 keep the whole value.
    const bool cut = def.type == FieldType::String && def.size > 0;
    m_values[std::size_t(index)] = cut ? firstCharacters(value, def.size) : value;
}

void NewRecord::setDateTime(const QString &field, const QDateTime &value)
{
    const int index = checkedField(field, FieldType::DateTime, "a date and time");
    // Held in UTC only so that no zone ever shifts it: the fields are the ones given, not converted.
    m_values[std::size_t(index)] =
        value.isValid() ? QVariant(QDateTime(value.date(), value.time(), QTimeZone::utc())) : QVariant();
}

void NewRecord::post()
{
    checkPending();
    // The handle is spent before its values are moved out, so a second post() fails in
    // checkPending() and never posts an empty record.
    m_pending = false;
    m_table->insert(std::move(m_values));
}

void NewRecord::cancel()
{
    // No check here: cancelling a spent handle, or one whose table has closed, only clears it.
    m_pending = false;
    m_values.clear();
}

MemTable::MemTable(std::vector<FieldDef> fields, const QString &sortedField, QObject *parent)
    : QObject(parent), m_fields(std::move(fields))
{
    // An unknown name throws from fieldIndex(), so no table is built with a sorted field it lacks.
    if (!sortedField.isEmpty())
        m_sortedField = fieldIndex(sortedField);
}

int MemTable::fieldIndex(const QString &name) const
{
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        // The first match wins, so of two names that differ only in case the later one is never
        // found.
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    throw core::Failure(QStringLiteral("Field '%1' not found").arg(name));
}

void MemTable::open()
{
    m_active = true;
}

void MemTable::close()
{
    // aboutToReset goes out while the records still stand and reset once they are gone, the order
    // that beginResetModel and endResetModel need in TableModel.
    emit aboutToReset();
    m_active = false;
    // Any NewRecord made before now no longer matches, and its post() throws.
    ++m_generation;
    // Swapping with an empty vector frees the records' storage as well as dropping them.
    std::vector<Record>().swap(m_records);
    emit reset();
}

QVariant MemTable::value(int record, int field) const
{
    if (record < 0 || record >= recordCount())
        throw core::Failure(core::listIndexErrorText(record));
    if (field < 0 || field >= int(m_fields.size()))
        throw core::Failure(core::listIndexErrorText(field));
    return m_records[std::size_t(record)][std::size_t(field)];
}

QVariant MemTable::value(int record, const QString &field) const
{
    return value(record, fieldIndex(field));
}

void MemTable::checkActive() const
{
    if (!m_active)
        throw core::Failure(ClosedMessage);
}

NewRecord MemTable::append()
{
    checkActive();
    return NewRecord(*this, m_generation);
}

int MemTable::insertPosition(const QVariant &key) const
{
    // An unsorted table appends, and the key is ignored.
    if (m_sortedField < 0)
        return recordCount();
    const FieldType type = m_fields[std::size_t(m_sortedField)].type;
    // After every record that is not greater: equal keys keep the order they were posted in.
    int low = 0;
    int high = recordCount();
    // An upper-bound search: for keys A, B, B, C and a new B, middle 2 holds B, which is not
    // greater, so low becomes 3; middle 3 holds C, so high becomes 3, and the record goes to 3,
    // after both Bs.
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (lessThan(type, key, m_records[std::size_t(middle)][std::size_t(m_sortedField)]))
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

void MemTable::insert(Record record)
{
    const int position = insertPosition(m_sortedField < 0 ? QVariant() : record[std::size_t(m_sortedField)]);
    // The position is found before the signal, so listeners learn the row the record takes before
    // it is there.
    emit aboutToInsert(position);
    m_records.insert(m_records.begin() + position, std::move(record));
    emit inserted(position);
}

} // namespace platform::ui::grid
