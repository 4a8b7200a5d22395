#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <vector>

namespace platform::ui::grid {

enum class FieldType { String, Memo, DateTime };

struct FieldDef
{
    QString name;
    FieldType type = FieldType::String;
    int size = 0;   // a String keeps at most this many characters; 0 keeps any length
};

class MemTable;

// A record being built for a table. Its values live here until post(), which places the whole record into the
// table at once: a record that is never posted (a conversion failed half-way, say) never shows. Dropping the
// handle cancels the record.
class [[nodiscard]] NewRecord
{
public:
    NewRecord(NewRecord &&other) noexcept;
    NewRecord &operator=(NewRecord &&other) noexcept;
    NewRecord(const NewRecord &) = delete;
    NewRecord &operator=(const NewRecord &) = delete;
    ~NewRecord();

    // A String field keeps its first `size` characters (code points: a pair of surrogates is never split);
    // a Memo keeps all. A field of another type throws.
    void setString(const QString &field, const QString &value);
    // The value's own date and time, with no time zone applied: what is assigned is what is read and shown,
    // in every zone. An invalid value leaves the field null. A field of another type throws.
    void setDateTime(const QString &field, const QDateTime &value);

    // Places the record by the table's sorted field; after a close of the table since append() the record is
    // gone and post() throws. Spends the handle.
    void post();
    // Drops the record. Spends the handle.
    void cancel();

    bool pending() const { return m_pending; }

private:
    friend class MemTable;
    NewRecord(MemTable &table, quint64 generation);

    void checkPending() const;
    int checkedField(const QString &field, FieldType type, const char *what) const;

    QPointer<MemTable> m_table;
    quint64 m_generation = 0;
    std::vector<QVariant> m_values;
    bool m_pending = false;
};

// A table held in memory: records are read by position, kept in ascending order of the sorted field (null
// values first, equal values in the order they were posted). Closing it discards every record; open gives an
// empty table.
class MemTable : public QObject
{
    Q_OBJECT

public:
    static const QString ClosedMessage;
    static const QString NotInsertingMessage;

    // An empty sortedField keeps the records in the order they were posted. A sorted field that is not among
    // the fields throws. The table starts closed.
    explicit MemTable(std::vector<FieldDef> fields, const QString &sortedField = {}, QObject *parent = nullptr);

    const std::vector<FieldDef> &fields() const { return m_fields; }
    // Found without regard to ASCII case; a name the table lacks throws "Field 'NAME' not found".
    int fieldIndex(const QString &name) const;

    bool active() const { return m_active; }
    void open();
    void close();   // discards every record, and every record being built

    int recordCount() const { return int(m_records.size()); }
    // A position the table does not hold throws the list index failure.
    QVariant value(int record, int field) const;
    QVariant value(int record, const QString &field) const;

    // A new record; throws on a closed table.
    NewRecord append();

signals:
    // Around each posted record, with the position it takes.
    void aboutToInsert(int record);
    void inserted(int record);
    // Around a close, which empties the table.
    void aboutToReset();
    void reset();

private:
    friend class NewRecord;
    using Record = std::vector<QVariant>;

    void checkActive() const;
    void insert(Record record);
    int insertPosition(const QVariant &key) const;

    std::vector<FieldDef> m_fields;
    int m_sortedField = -1;
    bool m_active = false;
    quint64 m_generation = 0;   // counts closes, so that a record of before a close is never posted after it
    std::vector<Record> m_records;
};

} // namespace platform::ui::grid
