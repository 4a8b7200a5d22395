#include "platform/text/inifile.h"

#include "platform/core/failure.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QByteArrayView>
#include <QList>

#include <optional>

namespace platform::text {

namespace {

// The file's lines are kept as bytes: a line this writer does not write stays as it was, whatever its
// encoding; only the section, key and value written are encoded, as UTF-8.

bool isBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

QByteArrayView trimmed(QByteArrayView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

// Names are matched as the classic profile files match them: blanks around them do not count, and only
// the letters A to Z are folded.
bool sameName(QByteArrayView a, QByteArrayView b)
{
    a = trimmed(a);
    b = trimmed(b);
    if (a.size() != b.size())
        return false;
    const auto fold = [](char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; };
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (fold(a[i]) != fold(b[i]))
            return false;
    }
    return true;
}

// The section name of a header line "[name]"; nothing when the line is no header.
std::optional<QByteArrayView> sectionOf(QByteArrayView line)
{
    const QByteArrayView t = trimmed(line);
    const qsizetype close = t.indexOf(']');
    if (!t.startsWith('[') || close < 0)
        return std::nullopt;
    return t.sliced(1, close - 1);
}

// A value on one line: a backslash, CR and LF as the escapes "\\", "\r" and "\n" that INI readers such as
// QSettings undo, so that no value starts a line of the file and the value can be read back whole.
QString escapedValue(const QString &value)
{
    QString escaped;
    escaped.reserve(value.size());
    for (const QChar c : value) {
        if (c == u'\\')
            escaped += QLatin1StringView("\\\\");
        else if (c == u'\r')
            escaped += QLatin1StringView("\\r");
        else if (c == u'\n')
            escaped += QLatin1StringView("\\n");
        else
            escaped += c;
    }
    return escaped;
}

QList<QByteArray> readLines(const QString &fileName)
{
    QList<QByteArray> lines;
    QFile file(fileName);
    if (!file.exists())
        return lines;
    if (!file.open(QIODevice::ReadOnly))
        throw core::Failure(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    lines = file.readAll().split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return lines;
}

} // namespace

IniFile::IniFile(QString fileName) : m_fileName(std::move(fileName)) {}

void IniFile::writeString(const QString &section, const QString &key, const QString &value) const
{
    if (QFileInfo(m_fileName).isDir())
        throw core::Failure(QStringLiteral("Cannot write \"%1\": it is a folder").arg(m_fileName));
    QList<QByteArray> lines = readLines(m_fileName);
    const QByteArray sectionName = section.toUtf8();
    const QByteArray keyName = key.toUtf8();
    const QByteArray entry = keyName + '=' + escapedValue(value).toUtf8();

    qsizetype header = -1;
    for (qsizetype i = 0; i < lines.size() && header < 0; ++i) {
        const std::optional<QByteArrayView> name = sectionOf(lines[i]);
        if (name && sameName(*name, sectionName))
            header = i;
    }
    if (header < 0) {
        lines << ('[' + sectionName + ']') << entry;
    } else {
        qsizetype lastLine = header;   // the section's last line that is not blank
        bool replaced = false;
        for (qsizetype i = header + 1; i < lines.size() && !sectionOf(lines[i]); ++i) {
            const qsizetype equals = lines[i].indexOf('=');
            if (equals >= 0 && sameName(QByteArrayView(lines[i]).first(equals), keyName)) {
                lines[i] = entry;
                replaced = true;
                break;
            }
            if (!trimmed(lines[i]).isEmpty())
                lastLine = i;
        }
        if (!replaced)
            lines.insert(lastLine + 1, entry);
    }

    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw core::Failure(QStringLiteral("Cannot create file \"%1\". %2").arg(m_fileName, file.errorString()));
    for (const QByteArray &line : std::as_const(lines))
        file.write(line + "\r\n");
    if (!file.commit())
        throw core::Failure(QStringLiteral("Cannot write file \"%1\". %2").arg(m_fileName, file.errorString()));
}

} // namespace platform::text
