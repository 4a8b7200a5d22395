#pragma once

#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/db/tablecolumns.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

class QSqlRecord;

namespace platform::db {

// One row of a dataset; a bookmark of a row that is no longer held (closed, reopened or cancelled) no
// longer reads, and a bookmark of one dataset never reads a row of another. The default bookmark points at
// no row.
struct Bookmark
{
    quint64 serial = 0;
};

struct FieldInfo
{
    QString name;
    FieldKind kind = FieldKind::WideString;
    int size = 0;
    bool required = false;
};

// A dataset over a connection: its command text runs at Open and every row is read into a static snapshot.
// Append and Post insert one row through bound parameters and read the new counter value back.
//
// Large binary values are left in the file until they are used, where the rows are whole rows of one table
// whose counter names a row for good (see deferredread.h): such a value is read by the row's counter at its
// first use (a field of the current row, or FieldValueAt) and held with the row from then on. So a value read
// later is that same row's as the file holds it then; a row deleted since the open has no such value, and its
// read throws "The row is no longer in the database" rather than give anything else. Rows appended through
// the dataset hold their values as they were posted.
// Every operation but Open, Close and the configuration throws "Cannot perform this operation on a closed
// dataset" while the dataset is closed.
class DataSet : public QObject
{
    Q_OBJECT

public:
    enum class State { Inactive, Browse, Insert };
    using Event = std::function<void(DataSet &)>;

    static const QString ClosedMessage;

    explicit DataSet(QObject *parent = nullptr);
    ~DataSet() override;

    Connection *connection() const { return m_connection; }
    void setConnection(Connection *connection);

    QString CommandText() const { return m_commandText; }
    void setCommandText(const QString &text) { m_commandText = text; }

    bool Active() const { return m_state != State::Inactive; }
    void setActive(bool active);
    State state() const { return m_state; }
    void Open();
    void Close();

    void First();
    void Next();
    bool Eof() const;
    bool IsEmpty() const;
    int RecordCount() const;   // the rows held, the appended ones included, a pending one not

    void Append();             // a pending row of the same dataset is cancelled first, never posted
    void Post();
    void Cancel();

    Field FieldByName(const QString &name);
    QList<Field> Fields();
    int FieldCount() const;

    // Reads one field of the row a bookmark points at, leaving the current row where it is.
    Bookmark GetBookmark() const;
    QVariant FieldValueAt(const Bookmark &bookmark, const QString &fieldName) const;

    void DisableControls() { ++m_disableCount; }
    void EnableControls() { if (m_disableCount > 0) --m_disableCount; }
    bool ControlsDisabled() const { return m_disableCount > 0; }

    // Events; each may be empty. A handler may throw.
    Event BeforeOpen;
    Event AfterOpen;
    Event AfterClose;
    Event BeforePost;
    Event AfterScroll;

protected:
    // The steps of Open, Close and Post that a derived dataset may replace. The base forms raise the events:
    // before-open BeforeOpen; after-open AfterOpen and then, for a dataset that is not empty, AfterScroll;
    // after-close AfterClose; before-post BeforePost.
    virtual void HandleBeforeOpen();
    virtual void HandleAfterOpen();
    virtual void HandleAfterClose();
    virtual void HandleBeforePost();
    // The table whose columns the rows are read as and into which a posted row goes; the base form reads it
    // from the command text.
    virtual QString UpdateTableName() const;

private:
    friend class Field;

    struct Row
    {
        quint64 serial = 0;
        // A deferred value is read into values at its first use, hence mutable: to the reader it was always there.
        mutable std::vector<QVariant> values;
        mutable quint64 unread = 0;     // bit i: the value of field i is still in the file
        mutable quint64 unconverted = 0;   // bit i: the value of field i is still as the engine gave it
    };

    void checkActive() const;
    QSqlDatabase database() const;
    int fieldIndex(const QString &name) const;   // throws when not found
    const FieldInfo &fieldInfo(int index) const;
    QVariant value(int index) const;
    QVariant oldValue(int index) const;
    const QVariant &held(const Row &row, int index) const;   // reads or converts a deferred value first
    void setValue(int index, const QVariant &value);
    void raise(const Event &event);
    void discardPending();
    int rowOf(const Bookmark &bookmark) const;   // -1 when the row is no longer held
    void readFields(const std::vector<TableColumn> &declared, const QSqlRecord &record,
                    const std::vector<QString> &names);

    QPointer<Connection> m_connection;
    QString m_commandText;
    State m_state = State::Inactive;
    std::vector<FieldInfo> m_fields;
    std::vector<Row> m_rows;
    std::vector<bool> m_assigned;   // of the pending row: the fields a post writes
    QString m_deferredTable;        // where deferred values are read from; empty when none are
    int m_keyField = -1;            // the counter that names their rows
    int m_current = -1;
    bool m_eof = true;
    int m_currentBeforeInsert = -1;
    int m_disableCount = 0;
};

} // namespace platform::db
