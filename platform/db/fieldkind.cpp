/*
 * Maps a column's declared type, or the type of a computed value, to a FieldKind. It also converts
 * values between the engine's storage form and the form the dataset holds. Declared types are
 * matched by substring in a fixed order, and the first match wins. Date-times are stored as text
 * in StorageDateTimeFormat and read back through a chain of fallbacks.
 */
#include "platform/db/fieldkind.h"

#include "platform/text/datetimeformat.h"

#include <QDateTime>
#include <QRegularExpression>

namespace platform::db {

DeclaredKind kindOfDeclaredType(const QString &declaredType, bool primaryKey)
{
    // Upper-cased, so every substring test ignores case.
    const QString type = declaredType.toUpper();
    // This test comes first, so "POINT" reads as Integer and an "INT" primary key column is
    // AutoInc. A type naming both INT and DATE is an integer.
    if (type.contains(QLatin1String("INT")))
        return {primaryKey ? FieldKind::AutoInc : FieldKind::Integer, 0};
    if (type.contains(QLatin1String("DATE")) || type.contains(QLatin1String("TIME")))
        return {FieldKind::DateTime, 0};
    if (type.contains(QLatin1String("BLOB")) || type.contains(QLatin1String("BINARY"))
        || type.contains(QLatin1String("IMAGE")))
        return {FieldKind::Blob, 0};
    if (type.contains(QLatin1String("CHAR"))) {
        // The first parenthesised number is the size: "NVARCHAR(40)" gives 40. "CHAR" with no size
        // falls through to WideMemo, as do "TEXT" and an empty type.
        static const QRegularExpression size(QStringLiteral("\\(\\s*(\\d+)\\s*\\)"));
        const QRegularExpressionMatch match = size.match(type);
        if (match.hasMatch())
            return {FieldKind::WideString, match.captured(1).toInt()};
    }
    return {FieldKind::WideMemo, 0};
}

FieldKind kindOfValueType(QMetaType type)
{
    // Integer meta types and QByteArray, QDateTime and QDate have their own kinds. Every other
    // type, floating point and text included, is a memo.
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return FieldKind::Integer;
    case QMetaType::QByteArray:
        return FieldKind::Blob;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return FieldKind::DateTime;
    default:
        return FieldKind::WideMemo;
    }
}

QVariant fromStorage(FieldKind kind, const QVariant &stored)
{
    switch (kind) {
    case FieldKind::AutoInc:
    case FieldKind::Integer:
        return stored.toLongLong();
    case FieldKind::Blob: {
        QByteArray bytes = stored.toByteArray();
        return bytes.isNull() ? QByteArray("") : bytes;   // an empty blob is a value, not null
    }
    case FieldKind::DateTime: {
        // A QDateTime from the driver is kept as it is. Text tries the storage pattern first, then
        // ISO with milliseconds, then a bare ISO date at midnight. Text none of them reads becomes
        // null.
        if (stored.metaType().id() == QMetaType::QDateTime)
            return stored;
        const QString text = stored.toString();
        QDateTime value = QDateTime::fromString(text, QLatin1String(StorageDateTimeFormat));
        if (!value.isValid())
            value = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!value.isValid())
            value = QDateTime(QDate::fromString(text, Qt::ISODate), QTime(0, 0));
        return value.isValid() ? QVariant(value) : QVariant();
    }
    case FieldKind::WideString:
    case FieldKind::WideMemo:
        break;
    }
    return stored.toString();
}

QVariant toStorage(FieldKind kind, const QVariant &value)
{
    // A null turns into a null of a type matching the kind, so the bound parameter is a NULL of
    // that type.
    if (value.isNull()) {
        switch (kind) {
        case FieldKind::AutoInc:
        case FieldKind::Integer:
            return QVariant(QMetaType::fromType<qlonglong>());
        case FieldKind::Blob:
            return QVariant(QMetaType::fromType<QByteArray>());
        default:
            return QVariant(QMetaType::fromType<QString>());
        }
    }
    if (kind == FieldKind::DateTime)
        return value.toDateTime().toString(QLatin1String(StorageDateTimeFormat));
    return value;
}

QString displayText(FieldKind kind, const QVariant &value)
{
    // A null QString, which AsString passes on for null values.
    if (value.isNull())
        return QString();
    switch (kind) {
    case FieldKind::DateTime:
        return text::formatDateTime(QStringLiteral("c"), value.toDateTime());
    case FieldKind::Blob:
        // Each byte becomes the character with the same code, so any bytes give text of the same
        // length.
        return QString::fromLatin1(value.toByteArray());
    default:
        return value.toString();
    }
}

} // namespace platform::db
