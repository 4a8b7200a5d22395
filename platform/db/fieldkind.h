#pragma once

#include "platform/db/field.h"

#include <QMetaType>
#include <QString>
#include <QVariant>

namespace platform::db {

struct DeclaredKind
{
    FieldKind kind;
    int size;   // characters of a sized text column, else 0
};

// The kind of a column from its declared type: an integer key is the counter, "VARCHAR(n)" a sized text,
// "TEXT" a memo, "BLOB" a blob, a type naming DATE or TIME a date-time.
DeclaredKind kindOfDeclaredType(const QString &declaredType, bool primaryKey);

// The kind of a computed column, from the type of its values.
FieldKind kindOfValueType(QMetaType type);

// A value as the engine gave it, in the form the dataset holds for the kind; and back.
QVariant fromStorage(FieldKind kind, const QVariant &stored);
QVariant toStorage(FieldKind kind, const QVariant &value);

// A value as text: integers in decimal, date-times in format "c", blobs as their bytes, null as empty text.
QString displayText(FieldKind kind, const QVariant &value);

// Date-times are stored as ISO text.
inline constexpr auto StorageDateTimeFormat = "yyyy-MM-dd HH:mm:ss";

} // namespace platform::db
