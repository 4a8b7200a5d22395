/*
 * Handles on a named column that re-resolve the column through the dataset on every call, reading
 * its field info and the current row's buffer. Typed reads and writes go straight to the buffer
 * when the column's kind matches. Otherwise they pass through text: setAsInteger, setAsDateTime
 * and setAsBytes fall back to setAsString, which sends each kind to its own typed setter. That
 * setter then writes directly, so each conversion ends after at most two steps.
 */
#include "platform/db/field.h"

#include "platform/core/failure.h"
#include "platform/db/dataset.h"
#include "platform/db/fieldkind.h"
#include "platform/text/conversions.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/localeformats.h"

namespace platform::db {

namespace {

// A date-time written as the user writes one (short date, optionally a blank and the long time), or as ISO.
QDateTime parseDateTime(const QString &text)
{
    // Three readings are tried in turn: the locale's short date, a blank and its long time; then
    // the short date alone at midnight; then ISO. Text with no time part fails the first and is
    // read by the second.
    const text::LocaleFormats &formats = text::localeFormats();
    QDateTime value = formats.locale.toDateTime(text, formats.shortDate + u' ' + formats.longTime);
    if (!value.isValid())
        value = QDateTime(formats.locale.toDate(text, formats.shortDate), QTime(0, 0));
    if (!value.isValid())
        value = QDateTime::fromString(text, Qt::ISODate);
    if (!value.isValid())
        throw core::Failure(QStringLiteral("'%1' is not a valid date and time").arg(text));
    return value;
}

} // namespace

// This is the name as the dataset's field info holds it, which can differ from the spelling m_name
// was given.
QString Field::FieldName() const
{
    return m_dataSet->fieldInfo(m_dataSet->fieldIndex(m_name)).name;
}

FieldKind Field::DataType() const
{
    return m_dataSet->fieldInfo(m_dataSet->fieldIndex(m_name)).kind;
}

int Field::Size() const
{
    return m_dataSet->fieldInfo(m_dataSet->fieldIndex(m_name)).size;
}

bool Field::Required() const
{
    return m_dataSet->fieldInfo(m_dataSet->fieldIndex(m_name)).required;
}

QVariant Field::OldValue() const
{
    return m_dataSet->oldValue(m_dataSet->fieldIndex(m_name));
}

QVariant Field::NewValue() const
{
    return m_dataSet->value(m_dataSet->fieldIndex(m_name));
}

bool Field::IsNull() const
{
    return NewValue().isNull();
}

void Field::Clear()
{
    // The buffer gets a null QVariant whatever the kind; Clear is the only way here to make a text
    // column null.
    m_dataSet->setValue(m_dataSet->fieldIndex(m_name), QVariant());
}

QString Field::AsString() const
{
    return displayText(DataType(), NewValue());
}

void Field::setAsString(const QString &text)
{
    switch (DataType()) {
    case FieldKind::AutoInc:
    case FieldKind::Integer: {
        // An integer column takes "" as null rather than as a malformed number.
        if (text.isEmpty()) {
            Clear();
            return;
        }
        // Anything toInt32 rejects throws, and the buffer is left as it was.
        const std::optional<int> value = text::toInt32(text);
        if (!value)
            throw core::Failure(QStringLiteral("'%1' is not a valid integer value for field '%2'").arg(text, FieldName()));
        setAsInteger(*value);
        return;
    }
    case FieldKind::DateTime:
        if (text.isEmpty())
            Clear();
        else
            setAsDateTime(parseDateTime(text));
        return;
    case FieldKind::Blob:
        // Each character becomes one byte, the same Latin-1 mapping that displayText uses to show
        // a blob.
        setAsBytes(text.toLatin1());
        return;
    case FieldKind::WideString:
    case FieldKind::WideMemo:
        // A null QString is stored as an empty one, so setAsString never makes a text column null.
        m_dataSet->setValue(m_dataSet->fieldIndex(m_name), text.isNull() ? QStringLiteral("") : text);
        return;
    }
}

int Field::AsInteger() const
{
    const QVariant value = NewValue();
    if (value.isNull())
        return 0;
    // Integer kinds hold a qlonglong, narrowed to int here. Other kinds go through their text and
    // strToInt.
    if (DataType() == FieldKind::Integer || DataType() == FieldKind::AutoInc)
        return int(value.toLongLong());
    return text::strToInt(AsString());
}

void Field::setAsInteger(int value)
{
    if (DataType() == FieldKind::Integer || DataType() == FieldKind::AutoInc)
        m_dataSet->setValue(m_dataSet->fieldIndex(m_name), qlonglong(value));
    else
        setAsString(QString::number(value));
}

QDateTime Field::AsDateTime() const
{
    const QVariant value = NewValue();
    if (value.isNull())
        return QDateTime();
    if (DataType() == FieldKind::DateTime)
        return value.toDateTime();
    // On a non-date column the text must read as a date-time through parseDateTime, or this
    // throws.
    return parseDateTime(AsString());
}

void Field::setAsDateTime(const QDateTime &value)
{
    if (DataType() != FieldKind::DateTime) {
        setAsString(text::formatDateTime(QStringLiteral("c"), value));
        return;
    }
    // An invalid date-time is stored as null.
    m_dataSet->setValue(m_dataSet->fieldIndex(m_name), value.isValid() ? QVariant(value) : QVariant());
}

QByteArray Field::AsBytes() const
{
    const QVariant value = NewValue();
    if (DataType() == FieldKind::Blob)
        return value.toByteArray();
    // A non-blob column gives its display text as UTF-8. A date-time column, for example, gives
    // its "c" text.
    return AsString().toUtf8();
}

void Field::setAsBytes(const QByteArray &bytes)
{
    if (DataType() != FieldKind::Blob) {
        setAsString(QString::fromUtf8(bytes));
        return;
    }
    // An empty blob is a value, not null.
    m_dataSet->setValue(m_dataSet->fieldIndex(m_name), bytes.isNull() ? QByteArray("") : bytes);
}

} // namespace platform::db
