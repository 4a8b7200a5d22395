#include "standin/querystring.h"

#include <QSet>

namespace standin {

namespace {

QString decodeComponent(QByteArray raw)
{
    raw.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(raw));
}

} // namespace

QueryString QueryString::parse(QByteArrayView rawQuery)
{
    QueryString result;
    const QList<QByteArray> segments = rawQuery.toByteArray().split('&');
    for (const QByteArray &segment : segments) {
        if (segment.isEmpty())
            continue;
        const qsizetype eq = segment.indexOf('=');
        const QByteArray key = eq < 0 ? segment : segment.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : segment.mid(eq + 1);
        result.m_items.append({decodeComponent(key), decodeComponent(value)});
    }
    return result;
}

QueryString QueryString::fromTarget(QByteArrayView target)
{
    const qsizetype q = target.indexOf('?');
    return q < 0 ? QueryString() : parse(target.sliced(q + 1));
}

bool QueryString::has(const QString &key) const
{
    return !value(key).isNull();
}

QString QueryString::value(const QString &key) const
{
    for (const auto &item : m_items) {
        if (item.first == key)
            // A present key always reads as a non-null string, even with no value.
            return item.second.isNull() ? QStringLiteral("") : item.second;
    }
    return {};
}

QString QueryString::repeatedKey() const
{
    QSet<QString> seen;
    for (const auto &item : m_items) {
        // An empty key names nothing, and its answer would read as "none repeated" and hide the keys after it.
        if (item.first.isEmpty())
            continue;
        if (seen.contains(item.first))
            return item.first;
        seen.insert(item.first);
    }
    return {};
}

QByteArray targetPath(QByteArrayView target)
{
    const qsizetype q = target.indexOf('?');
    return (q < 0 ? target : target.first(q)).toByteArray();
}

} // namespace standin
