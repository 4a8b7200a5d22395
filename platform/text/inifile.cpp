#include "platform/text/inifile.h"

#include "platform/core/failure.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <optional>

namespace platform::text {

namespace {

// Names are matched as the classic profile files match them: blanks around them do not count, and only
// the letters A to Z are folded.
bool sameName(QStringView a, QStringView b)
{
    a = a.trimmed();
    b = b.trimmed();
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        const auto fold = [](char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; };
        if (fold(x) != fold(y))
            return false;
    }
    return true;
}

// The section name of a header line "[name]"; nothing when the line is no header.
std::optional<QString> sectionOf(const QString &line)
{
    const QString t = line.trimmed();
    const qsizetype close = t.indexOf(u']');
    if (!t.startsWith(u'[') || close < 0)
        return std::nullopt;
    return t.mid(1, close - 1);
}

QStringList readLines(const QString &fileName)
{
    QStringList lines;
    QFile file(fileName);
    if (!file.exists())
        return lines;
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    const QString text = QString::fromUtf8(file.readAll());
    lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return lines;
}

} // namespace

IniFile::IniFile(QString fileName) : m_fileName(std::move(fileName)) {}

void IniFile::writeString(const QString &section, const QString &key, const QString &value) const
{
    if (QFileInfo(m_fileName).isDir())
        throw Failure(QStringLiteral("Cannot write \"%1\": it is a folder").arg(m_fileName));
    QStringList lines = readLines(m_fileName);
    const QString entry = key + u'=' + value;

    qsizetype header = -1;
    for (qsizetype i = 0; i < lines.size() && header < 0; ++i) {
        const std::optional<QString> name = sectionOf(lines[i]);
        if (name && sameName(*name, section))
            header = i;
    }
    if (header < 0) {
        lines << (u'[' + section + u']') << entry;
    } else {
        qsizetype lastLine = header;   // the section's last line that is not blank
        bool replaced = false;
        for (qsizetype i = header + 1; i < lines.size() && !sectionOf(lines[i]); ++i) {
            const qsizetype equals = lines[i].indexOf(u'=');
            if (equals >= 0 && sameName(QStringView(lines[i]).left(equals), key)) {
                lines[i] = entry;
                replaced = true;
                break;
            }
            if (!lines[i].trimmed().isEmpty())
                lastLine = i;
        }
        if (!replaced)
            lines.insert(lastLine + 1, entry);
    }

    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw Failure(QStringLiteral("Cannot create file \"%1\". %2").arg(m_fileName, file.errorString()));
    for (const QString &line : std::as_const(lines))
        file.write(line.toUtf8() + "\r\n");
    if (!file.commit())
        throw Failure(QStringLiteral("Cannot write file \"%1\". %2").arg(m_fileName, file.errorString()));
}

} // namespace platform::text
