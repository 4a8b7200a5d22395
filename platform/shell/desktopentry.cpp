#include "platform/shell/desktopentry.h"

namespace platform::shell {

namespace {

// Undoes the escapes of a desktop entry's string values; any other backslash is left for the Exec quoting.
QString unescapeValue(const QString &value)
{
    QString result;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            result += c;
            continue;
        }
        const QChar next = value.at(++i);
        switch (next.unicode()) {
        case 's': result += QLatin1Char(' '); break;
        case 'n': result += QLatin1Char('\n'); break;
        case 't': result += QLatin1Char('\t'); break;
        case 'r': result += QLatin1Char('\r'); break;
        case '\\': result += QLatin1Char('\\'); break;
        default: result += QLatin1Char('\\'); result += next; break;
        }
    }
    return result;
}

bool isUrlFieldCode(QChar code)
{
    return code == QLatin1Char('u') || code == QLatin1Char('U') || code == QLatin1Char('f') || code == QLatin1Char('F');
}

} // namespace

QString desktopEntryExec(const QString &entryText)
{
    bool inEntryGroup = false;
    const QStringList lines = entryText.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inEntryGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inEntryGroup || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0 && line.left(equals).trimmed() == QLatin1String("Exec"))
            return unescapeValue(line.mid(equals + 1).trimmed());
    }
    return {};
}

QStringList execCommand(const QString &execValue, const QString &url)
{
    QStringList words;
    QString word;
    bool wordStarted = false; // quotes or a kept character seen: the word counts even when empty
    bool quoted = false;
    bool urlPlaced = false;
    bool urlIsProgram = false;
    const auto endWord = [&] {
        if (wordStarted)
            words.append(word);
        word.clear();
        wordStarted = false;
    };
    const qsizetype size = execValue.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = execValue.at(i);
        const bool hasNext = i + 1 < size;
        if (quoted) {
            // Within quotes a field code is plain text: the url never becomes part of a quoted string, which
            // a wrapper such as "sh -c" would read as a command.
            if (c == QLatin1Char('"'))
                quoted = false;
            else if (c == QLatin1Char('\\') && hasNext)
                word += execValue.at(++i);
            else if (c == QLatin1Char('%') && hasNext && execValue.at(i + 1) == QLatin1Char('%'))
                word += execValue.at(++i);
            else
                word += c;
        } else if (c.isSpace()) {
            endWord();
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            wordStarted = true;
        } else if (c == QLatin1Char('\\') && hasNext) {
            word += execValue.at(++i);
            wordStarted = true;
        } else if (c == QLatin1Char('%') && hasNext) {
            const QChar code = execValue.at(++i);
            if (code == QLatin1Char('%')) {
                word += code;
                wordStarted = true;
            } else if (isUrlFieldCode(code) && !urlPlaced) {
                urlPlaced = true;
                urlIsProgram = words.isEmpty();
                word += url;
                wordStarted = true;
            }
            // Every other field code (icon, name, entry file, the deprecated ones, a second file or URL list)
            // stands for nothing here.
        } else {
            word += c;
            wordStarted = true;
        }
    }
    endWord();
    if (words.isEmpty() || words.first().isEmpty() || urlIsProgram)
        return {};
    if (!urlPlaced)
        words.append(url);
    return words;
}

} // namespace platform::shell
