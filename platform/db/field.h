#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace platform::db {

class DataSet;

enum class FieldKind { AutoInc, Integer, WideString, WideMemo, Blob, DateTime };

// A handle on one column of a dataset, found by name (without regard to ASCII case) at every use, so it
// stays valid across closes and opens. It reads and writes the dataset's current row; used on a closed
// dataset it throws the dataset's closed message, and a name the open dataset lacks throws
// "Field 'NAME' not found".
class Field
{
public:
    Field(DataSet *dataSet, QString name) : m_dataSet(dataSet), m_name(std::move(name)) {}

    QString FieldName() const;
    FieldKind DataType() const;
    int Size() const;           // characters of a sized text column, else 0
    bool Required() const;      // NOT NULL without a default, and not the counter

    QVariant OldValue() const;  // as read at open; null on an appended row
    QVariant NewValue() const;  // the current buffer
    bool IsNull() const;
    void Clear();

    // Integers in decimal, date-times in format "c", blobs as their bytes, null as empty text.
    QString AsString() const;
    // On an integer column, "" clears and text that is not a decimal 32-bit integer throws
    // "'%s' is not a valid integer value for field '%s'".
    void setAsString(const QString &text);
    int AsInteger() const;      // null reads as 0
    void setAsInteger(int value);
    QDateTime AsDateTime() const;
    void setAsDateTime(const QDateTime &value);
    QByteArray AsBytes() const;
    void setAsBytes(const QByteArray &bytes);

private:
    DataSet *m_dataSet;
    QString m_name;
};

} // namespace platform::db
