/*
 * Splits an OLE DB style connection string into key and value pairs in one left-to-right scan.
 * Each pass skips separators, takes the key up to the next '=', then reads either a quoted value
 * or the text up to the next ';'. Pairs come back in the order written, repeated keys included.
 */
#include "platform/db/connectionstring.h"

#include "platform/core/failure.h"

namespace platform::db {

QList<QPair<QString, QString>> parseConnectionString(const QString &text)
{
    QList<QPair<QString, QString>> pairs;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (text[i] == u';' || text[i].isSpace()) {
            ++i;
            continue;
        }
        const qsizetype equals = text.indexOf(u'=', i);
        const qsizetype semicolon = text.indexOf(u';', i);
        // A ';' before the '=' is a pair without '='. For "Foo;A=1" the '=' is at 5 and the ';' at
        // 3, so "Foo" is reported.
        if (equals < 0 || (semicolon >= 0 && semicolon < equals))
            throw core::Failure(QStringLiteral("Invalid connection string near \"%1\"")
                              .arg(text.mid(i, semicolon < 0 ? -1 : semicolon - i)));
        const QString key = text.mid(i, equals - i).trimmed();
        i = equals + 1;
        while (i < n && text[i].isSpace() && text[i] != u';')
            ++i;
        QString value;
        if (i < n && (text[i] == u'"' || text[i] == u'\'')) {
            const QChar quote = text[i++];
            // A quote that is never closed takes the rest of the text as the value.
            while (i < n) {
                if (text[i] == quote) {
                    if (i + 1 < n && text[i + 1] == quote) {
                        value += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text[i++];
            }
            while (i < n && text[i] != u';')   // anything after the closing quote is dropped
                ++i;
        } else {
            // An unquoted value runs to the next ';', so "A=b=c" gives the value "b=c".
            const qsizetype end = text.indexOf(u';', i);
            value = text.mid(i, end < 0 ? -1 : end - i).trimmed();
            i = end < 0 ? n : end;
        }
        pairs.append({key, value});
    }
    return pairs;
}

} // namespace platform::db
