/*
 * Reads the site's page base out of the start-up page text, using splitLines both to even out the
 * line ends and to pick the second line.
 */
#include "client/service/startuppage.h"

namespace client::service {

QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) {
            ++i;
            continue;
        }
        lines.append(text.mid(start, i - start));
        ++i;
        // A CR directly followed by an LF is one line end: "a CR LF b" gives "a" and "b", while "a
        // LF LF b" gives "a", "" and "b".
        if (c == QLatin1Char('\r') && i < text.size() && text.at(i) == QLatin1Char('\n'))
            ++i;
        start = i;
    }
    // Text after the last line end still makes a line; an empty text gives no lines at all.
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

QString siteBaseFromPage(const QString &pageText)
{
    QString joined;
    for (const QString &line : splitLines(pageText))
        joined += line + QLatin1String("\r\n");
    joined.replace(QLatin1String("<br>"), QString(), Qt::CaseSensitive);
    const QStringList lines = splitLines(joined);
    return lines.size() >= 2 ? lines.at(1) : QString();
}

} // namespace client::service
