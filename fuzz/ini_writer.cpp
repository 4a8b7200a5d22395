// An outside value written into an INI file whose existing content comes partly from the input, under the
// sections and keys the program's logs use.
// Properties: the first write of a key keeps every line of the file (its section header and entry are added,
// or one line replaced); writing the key again, now with the input's value, changes exactly that one line,
// adds no line and no section, and that line reads back as the key, "=" and the value with its backslashes,
// CRs and LFs escaped; undoing those escapes gives the value.
#include "fuzz/support/fuzzcheck.h"
#include "fuzz/support/fuzzinput.h"
#include "platform/core/failure.h"
#include "platform/text/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

using platform::text::IniFile;

namespace {

const QString Sections[] = {QStringLiteral("ISLEM"), QStringLiteral("ICERIK"), QStringLiteral("07.03.2008"),
                            QString::fromUtf8("Bölüm")};
const QString Keys[] = {QString::fromUtf8("Kullanıcı     :"), QStringLiteral("TITLE"),
                        QStringLiteral("14:03:07 : user"), QStringLiteral("IslemTURU     :")};

// The lines as IniFile reads them: split at LF, a CR before it dropped, no last empty line.
QList<QByteArray> linesOf(const QByteArray &content)
{
    QList<QByteArray> lines = content.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return lines;
}

bool isHeader(const QByteArray &line)
{
    const QByteArray t = line.trimmed();
    return t.startsWith('[') && t.contains(']');
}

qsizetype headerCount(const QList<QByteArray> &lines)
{
    return std::count_if(lines.begin(), lines.end(), isHeader);
}

// Undoes the documented escapes; a backslash before anything else is taken as it stands.
QString unescaped(const QString &text)
{
    QString value;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 1 < text.size()) {
            const QChar next = text[i + 1];
            if (next == u'\\' || next == u'r' || next == u'n') {
                value += next == u'\\' ? u'\\' : next == u'r' ? u'\r' : u'\n';
                ++i;
                continue;
            }
        }
        value += text[i];
    }
    return value;
}

QByteArray contentOf(const QString &fileName)
{
    QFile file(fileName);
    FUZZ_CHECK(file.open(QIODevice::ReadOnly), file.errorString());
    return file.readAll();
}

} // namespace

// Input: a byte choosing the section and key, then the existing content up to the first NUL byte (the
// file holds a few fixed lines of the program's logs around it), then the value as UTF-8.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // On tmpfs where there is one: every write is a whole new file, committed (and synced) by IniFile.
    static const QTemporaryDir folder(QFileInfo::exists(QStringLiteral("/dev/shm"))
                                          ? QStringLiteral("/dev/shm/fuzz_ini_writer-XXXXXX")
                                          : QDir::tempPath() + QStringLiteral("/fuzz_ini_writer-XXXXXX"));
    FUZZ_CHECK(folder.isValid(), folder.errorString());
    static const QString fileName = folder.filePath(QStringLiteral("log.ini"));
    if (size < 1)
        return 0;

    const QString section = Sections[data[0] % std::size(Sections)];
    const QString key = Keys[(data[0] >> 2) % std::size(Keys)];
    const QByteArray rest = fuzzing::bytes(data + 1, size - 1);
    const qsizetype cut = rest.indexOf('\0');
    const QByteArray outside = cut < 0 ? rest : rest.left(cut);
    const QString value = cut < 0 ? QString() : QString::fromUtf8(rest.mid(cut + 1));

    QByteArray content = "[ISLEM]\r\nTarih Saat    :=2008-03-07T14:03:07\r\n";
    if (data[0] & 0x10)
        content += outside;
    else
        content = outside + "\r\n" + content;
    {
        QFile file(fileName);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate), file.errorString());
        file.write(content);
    }
    const QList<QByteArray> before = linesOf(content);

    const IniFile ini(fileName);
    try {
        ini.writeString(section, key, QStringLiteral("x"));
    } catch (const platform::core::Failure &error) {
        FUZZ_CHECK(false, error.message());
    }
    const QList<QByteArray> first = linesOf(contentOf(fileName));
    FUZZ_CHECK(first.size() >= before.size() && first.size() <= before.size() + 2, QString::number(first.size()));
    const qsizetype added = first.size() - before.size();
    FUZZ_CHECK(headerCount(first) == headerCount(before) + (added == 2 ? 1 : 0));
    // Every earlier line is still there in order, but for at most one replaced by the entry.
    {
        const QByteArray entry = key.toUtf8() + "=x";
        qsizetype j = 0;
        int replaced = 0;
        for (const QByteArray &line : first) {
            if (j < before.size() && line == before[j]) {
                ++j;
            } else if (line == entry && added == 0 && replaced == 0 && j < before.size()) {
                ++replaced;
                ++j;
            } else {
                FUZZ_CHECK(added > 0 && (line == entry || line == '[' + section.toUtf8() + ']'), QString::fromUtf8(line));
            }
        }
        FUZZ_CHECK(j == before.size(), QStringLiteral("%1 of %2 lines kept").arg(j).arg(before.size()));
    }

    try {
        ini.writeString(section, key, value);
    } catch (const platform::core::Failure &error) {
        FUZZ_CHECK(false, error.message());
    }
    const QByteArray written = contentOf(fileName);
    FUZZ_CHECK(written.isEmpty() || written.endsWith("\r\n"));
    const QList<QByteArray> second = linesOf(written);
    FUZZ_CHECK(second.size() == first.size(), QStringLiteral("%1 lines, were %2").arg(second.size()).arg(first.size()));
    QList<qsizetype> changed;
    for (qsizetype i = 0; i < second.size(); ++i) {
        if (second[i] != first[i])
            changed << i;
    }
    FUZZ_CHECK(changed.size() <= 1, QString::number(changed.size()));
    if (changed.isEmpty()) {
        FUZZ_CHECK(value == QStringLiteral("x"), value);
        return 0;
    }
    const QByteArray line = second[changed.first()];
    FUZZ_CHECK(first[changed.first()] == key.toUtf8() + "=x", QString::fromUtf8(first[changed.first()]));
    FUZZ_CHECK(line.startsWith(key.toUtf8() + '='), QString::fromUtf8(line));
    const QString back = unescaped(QString::fromUtf8(line.mid(key.toUtf8().size() + 1)));
    FUZZ_CHECK(back == value, back);
    FUZZ_CHECK(headerCount(second) == headerCount(first));
    return 0;
}
