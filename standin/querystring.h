#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>

namespace standin {

// The keys and values of a request target's query in the order sent, decoded the way a form is:
// '+' is a blank and %XX a byte, the bytes read as UTF-8.
class QueryString
{
public:
    static QueryString parse(QByteArrayView rawQuery);
    static QueryString fromTarget(QByteArrayView target);

    bool has(const QString &key) const;
    // The first value sent for the key; a null string when the key is absent.
    QString value(const QString &key) const;
    // The first key other than the empty one that was sent more than once, or an empty string.
    QString repeatedKey() const;
    const QList<QPair<QString, QString>> &items() const { return m_items; }

private:
    QList<QPair<QString, QString>> m_items;
};

// The path of a request target: everything before the first '?', undecoded.
QByteArray targetPath(QByteArrayView target);

} // namespace standin
