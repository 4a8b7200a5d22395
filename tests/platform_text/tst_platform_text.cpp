/*
 * Tests the platform's text helpers: date-time formatting against locale formats installed for a
 * scope, a replaceable clock, strict integer parsing, trimming, an INI file writer, and the
 * mapping of drive paths onto a root taken from the environment. Each data-driven test pairs a
 * _data slot that adds rows with a slot that fetches one row and compares, and QtTest runs the
 * slot once per row. The locale and clock tests depend on scoped objects that put back the
 * previous setting when destroyed, so what is checked inside or after a block matters. Each INI
 * test writes into a fresh temporary folder and compares the file's bytes, CR LF line ends
 * included.
 */
#include "platform/core/failure.h"
#include "platform/text/clock.h"
#include "platform/text/conversions.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/inifile.h"
#include "platform/text/localeformats.h"
#include "platform/text/nativepath.h"
#include "tests/support/failuretext.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace platform::text;
using testsupport::failureOf;
using testsupport::readFile;

namespace {

// Formats with the C locale, a day-first short date, a 24-hour long time and the given time
// separator, in that order of fields; installed by the tests, they make results independent of the
// machine's locale.
LocaleFormats fixedFormats(const QString &separator = QStringLiteral(":"))
{
    return {QLocale::c(), QStringLiteral("dd.MM.yyyy"), QStringLiteral("HH:mm:ss"), separator};
}

} // namespace

class PlatformTextTest : public QObject
{
    Q_OBJECT

private slots:
    void formatsDateTimes_data();
    void formatsDateTimes();
    void shortDateAndLongTimeFollowTheLocale();
    void clockCanBeReplaced();
    void convertsIntegers_data();
    void convertsIntegers();
    void trimsControlCharactersAndBlanks_data();
    void trimsControlCharactersAndBlanks();
    void iniWritesSectionsAndKeys();
    void iniMatchesNamesWithoutAsciiCase();
    void iniValueStaysOnItsLine_data();
    void iniValueStaysOnItsLine();
    void iniValueCannotForgeASection();
    void iniKeepsOtherLinesByteForByte();
    void iniFailsWhenFolderIsMissing();
    void mapsDrivePaths_data();
    void mapsDrivePaths();
};

// The format strings use lowercase mm both for the month and for minutes: the rows expect the
// month, except right after hh, so 10:59 on 15 January gives "01" for "mm" alone and "10 59" for
// "hh mm".
void PlatformTextTest::formatsDateTimes_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("expected");

    // 7 March 2008 at 14:03:07 and 7 ms, so zzz must pad the milliseconds to "007".
    const QDateTime afternoon(QDate(2008, 3, 7), QTime(14, 3, 7, 7));
    QTest::newRow("month first date") << "mm.dd.yyyy" << afternoon << ":" << "03.07.2008";
    QTest::newRow("minutes after an hour") << "mm.dd.yyyy hh:mm:ss" << afternoon << ":" << "03.07.2008 14:03:07";
    QTest::newRow("milliseconds padded") << "mm.dd.yyyy hh:mm:ss:zzz" << afternoon << ":"
                                         << "03.07.2008 14:03:07:007";
    // A colon in the format stands for the locale's time separator, so with "." the time 14:03:07
    // comes out as "14.03.07".
    QTest::newRow("colon is the locale separator") << "hh:mm:ss" << afternoon << "." << "14.03.07";
    QTest::newRow("underscores literal") << "yyyy_mm_dd_" << afternoon << ":" << "2008_03_07_";
    QTest::newRow("month alone") << "mm" << QDateTime(QDate(2008, 1, 15), QTime(10, 59)) << ":" << "01";
    QTest::newRow("minutes only right after an hour") << "hh mm" << QDateTime(QDate(2008, 1, 15), QTime(10, 59))
                                                      << ":" << "10 59";
    // "c" gives the short date, a blank and the long time of the installed formats.
    QTest::newRow("c with a time") << "c" << afternoon << ":" << "07.03.2008 14:03:07";
    // Half a second past midnight still drops the time, so the milliseconds do not count; one
    // second past keeps it.
    QTest::newRow("c at midnight drops the time") << "c" << QDateTime(QDate(2008, 3, 7), QTime(0, 0, 0, 500))
                                                  << ":" << "07.03.2008";
    QTest::newRow("c one second after midnight") << "c" << QDateTime(QDate(2008, 3, 7), QTime(0, 0, 1)) << ":"
                                                 << "07.03.2008 00:00:01";
}

void PlatformTextTest::formatsDateTimes()
{
    QFETCH(QString, format);
    QFETCH(QDateTime, value);
    QFETCH(QString, separator);
    QFETCH(QString, expected);
    // The formats last until the end of this row; formatDateTime reads them.
    const ScopedLocaleFormats formats(fixedFormats(separator));
    QCOMPARE(formatDateTime(format, value), expected);
}

void PlatformTextTest::shortDateAndLongTimeFollowTheLocale()
{
    // The time format is 12-hour, so 14:03:07 becomes "2:03 PM"; formatShortDate takes only the
    // date of a QDateTime, and 23:59 does not move it.
    const ScopedLocaleFormats formats({QLocale::c(), QStringLiteral("yyyy-MM-dd"), QStringLiteral("h:mm AP"), ":"});
    QCOMPARE(formatShortDate(QDateTime(QDate(2008, 3, 7), QTime(23, 59))), QStringLiteral("2008-03-07"));
    QCOMPARE(formatLongTime(QTime(14, 3, 7)), QStringLiteral("2:03 PM"));
    {
        // Scopes nest: while inner lives its formats win, and destroying it puts the outer ones
        // back, as the comparison after the block checks.
        const ScopedLocaleFormats inner(fixedFormats());
        QCOMPARE(formatShortDate(QDate(2008, 3, 7)), QStringLiteral("07.03.2008"));
    }
    QCOMPARE(formatShortDate(QDate(2008, 3, 7)), QStringLiteral("2008-03-07"));   // restored
}

void PlatformTextTest::clockCanBeReplaced()
{
    // The replacement clock captures fixed by reference, so each call returns its current value.
    QDateTime fixed(QDate(2008, 3, 7), QTime(14, 3, 7));
    {
        const ScopedClock clock([&fixed] { return fixed; });
        QCOMPARE(now(), fixed);
        fixed = fixed.addSecs(1);
        QCOMPARE(now(), fixed);   // read anew at every call
    }
    // With the scope gone, now() follows the system clock again; five seconds leave room for a
    // slow run.
    QVERIFY(qAbs(now().secsTo(QDateTime::currentDateTime())) < 5);
}

// Only an optional sign followed by decimal digits within the int range is accepted; overflow,
// empty text, a lone sign, blanks on either side, a hex prefix and a decimal point are all
// refused.
void PlatformTextTest::convertsIntegers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "1204" << true << 1204;
    QTest::newRow("signed") << "-17" << true << -17;
    QTest::newRow("plus") << "+5" << true << 5;
    QTest::newRow("largest") << "2147483647" << true << 2147483647;
    // The literal 2147483648 does not fit an int, so it is negated as a long long and then cast,
    // giving the smallest int.
    QTest::newRow("smallest") << "-2147483648" << true << int(-2147483648LL);
    QTest::newRow("too large") << "2147483648" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("sign only") << "-" << false << 0;
    QTest::newRow("blank before") << " 12" << false << 0;
    QTest::newRow("blank after") << "12 " << false << 0;
    QTest::newRow("hex") << "0x1F" << false << 0;
    QTest::newRow("decimal point") << "1.5" << false << 0;
}

void PlatformTextTest::convertsIntegers()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, value);
    if (valid) {
        QCOMPARE(strToInt(text), value);
        return;
    }
    // On refused text strToInt throws; failureOf returns the thrown message, which quotes the
    // text, e.g. "' 12' is not a valid integer value".
    QCOMPARE(failureOf([&] { strToInt(text); }), QStringLiteral("'%1' is not a valid integer value").arg(text));
}

// Blanks and control characters such as tab, CR, LF, 0x01 and 0x1f go from both ends only; an
// inner blank stays, and so does the no-break space U+00A0.
void PlatformTextTest::trimsControlCharactersAndBlanks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("blanks") << "  a b  " << "a b";
    QTest::newRow("controls") << QString("\t\r\n\x01x\x1f ") << "x";
    QTest::newRow("only controls") << QString("\x02 \t") << "";
    QTest::newRow("no-break space kept") << QString::fromUtf8("\u00a0a\u00a0") << QString::fromUtf8("\u00a0a\u00a0");
}

void PlatformTextTest::trimsControlCharactersAndBlanks()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(trim(text), expected);
}

// Sections appear in the order of their first write, a new key goes after the last line of its
// section rather than at the end of the file, and a known key is overwritten where it stands.
void PlatformTextTest::iniWritesSectionsAndKeys()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("log.ini");
    // The file does not exist yet: the first write creates it.
    const IniFile ini(path);
    ini.writeString("A", "k1", "v1");
    ini.writeString("B", "k1", "w1");
    ini.writeString("A", "k2", "v2");   // goes after A's last line, before B
    ini.writeString("A", "k1", "v1b");  // replaces in place
    QCOMPARE(readFile(path), QByteArray("[A]\r\nk1=v1b\r\nk2=v2\r\n[B]\r\nk1=w1\r\n"));
}

// Section and key names match without ASCII case: the section keeps its first spelling "Islem",
// while the key takes the spelling of the latest write, "KEY".
void PlatformTextTest::iniMatchesNamesWithoutAsciiCase()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("log.ini");
    const IniFile ini(path);
    ini.writeString("Islem", "Key", "1");
    ini.writeString("ISLEM", "KEY", "2");
    QCOMPARE(readFile(path), QByteArray("[Islem]\r\nKEY=2\r\n"));
    // Only A to Z fold: dotted and dotless i are different letters.
    ini.writeString("ISLEM", QString::fromUtf8("kullanıcı"), "x");
    ini.writeString("ISLEM", QString::fromUtf8("KULLANICI"), "y");
    // One "=x" and one "=y" mean two keys were written; had the names matched, the second write
    // would have replaced the first.
    QCOMPARE(readFile(path).count("=x"), 1);
    QCOMPARE(readFile(path).count("=y"), 1);
}

// Line breaks are written as \n and \r and a backslash is doubled, so a value never spans lines;
// tab and form feed are written as they are.
void PlatformTextTest::iniValueStaysOnItsLine_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("written");

    QTest::newRow("LF") << "A\nB" << QByteArray("A\\nB");
    QTest::newRow("CR") << "A\rB" << QByteArray("A\\rB");
    QTest::newRow("CR LF") << "A\r\nB" << QByteArray("A\\r\\nB");
    QTest::newRow("LF CR") << "A\n\rB" << QByteArray("A\\n\\rB");
    QTest::newRow("at both ends") << "\nA\r" << QByteArray("\\nA\\r");
    // The value is C, colon, backslash, "new"; doubling the backslash keeps it from reading back
    // as a line feed.
    QTest::newRow("a backslash doubles") << "C:\\new" << QByteArray("C:\\\\new");
    QTest::newRow("forged section") << "x\n[Forged]\nkey=x" << QByteArray("x\\n[Forged]\\nkey=x");
    QTest::newRow("other controls stay") << "a\tb\x0c" << QByteArray("a\tb\x0c");
}

void PlatformTextTest::iniValueStaysOnItsLine()
{
    QFETCH(QString, value);
    QFETCH(QByteArray, written);

    QTemporaryDir dir;
    const QString path = dir.filePath("log.ini");
    const IniFile ini(path);
    ini.writeString("S", "first", value);
    ini.writeString("S", "second", "C");   // rewrites the file from what it read back
    // The second write passes the first value through a read and a rewrite, so escaping must
    // survive the round trip unchanged.
    QCOMPARE(readFile(path), "[S]\r\nfirst=" + written + "\r\nsecond=C\r\n");
}

void PlatformTextTest::iniValueCannotForgeASection()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("log.ini");
    const IniFile ini(path);
    ini.writeString("S", "k", "x\n[Forged]\nkey=x");
    // The escaped value keeps "[Forged]" inside the k line, so no section of that name exists and
    // a new one is appended at the end.
    ini.writeString("Forged", "key", "real");   // finds no section of that name: appends one
    QCOMPARE(readFile(path), QByteArray("[S]\r\nk=x\\n[Forged]\\nkey=x\r\n[Forged]\r\nkey=real\r\n"));
}

void PlatformTextTest::iniKeepsOtherLinesByteForByte()
{
    // A log written earlier in another code page (0xFD is a dotless i in Windows-1254): lines that are not
    // written stay as they are; only what is written is UTF-8.
    QTemporaryDir dir;
    const QString path = dir.filePath("log.ini");
    // The literal is split after \xFD because a following "c" would otherwise be read as one more
    // hex digit of the same escape.
    QVERIFY(testsupport::writeFile(path, "[Eski]\r\nad=Kullan\xFD" "c\xFD\r\n[S]\r\nk1=1\r\n"));
    const IniFile ini(path);
    // "s" and "K1" match [S] and k1: the key takes the new spelling and its value is written as
    // the UTF-8 bytes of ğ, while the [Eski] line keeps its old byte.
    ini.writeString("s", "K1", QString::fromUtf8("ğ"));
    ini.writeString("S", "k2", "v");
    ini.writeString(QString::fromUtf8("Yeni"), QString::fromUtf8("ş"), QString::fromUtf8("ı"));
    QCOMPARE(readFile(path), QByteArray("[Eski]\r\nad=Kullan\xFD" "c\xFD\r\n[S]\r\nK1=\xC4\x9F\r\nk2=v\r\n"
                                        "[Yeni]\r\n\xC5\x9F=\xC4\xB1\r\n"));
}

void PlatformTextTest::iniFailsWhenFolderIsMissing()
{
    QTemporaryDir dir;
    // A write into a folder that does not exist throws, and the check that follows shows the
    // folder is not created for it.
    QVERIFY_THROWS_EXCEPTION(platform::core::Failure, IniFile(dir.filePath("none/log.ini")).writeString("S", "k", "v"));
    QVERIFY(!QFileInfo::exists(dir.filePath("none")));
    QVERIFY(QDir(dir.path()).mkdir("folder.ini"));
    // A path that names a folder throws as well.
    QVERIFY_THROWS_EXCEPTION(platform::core::Failure, IniFile(dir.filePath("folder.ini")).writeString("S", "k", "v"));
}

// A drive path becomes the root, then the drive letter in its own case, then the rest with
// slashes; a relative path only has its backslashes turned into slashes.
void PlatformTextTest::mapsDrivePaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("drive folder") << "D:\\Veloram\\Exeler\\Hatalar\\" << "ROOT/D/Veloram/Exeler/Hatalar/";
    QTest::newRow("small drive letter") << "c:\\x.txt" << "ROOT/c/x.txt";
    QTest::newRow("relative") << "Temp\\0.jpg" << "Temp/0.jpg";
}

void PlatformTextTest::mapsDrivePaths()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    // The old value is put back right after the call, before QCOMPARE can leave the slot, so no
    // later row sees this row's root.
    const QByteArray previous = qgetenv("KLIPORA_DRIVE_ROOT");
    // The root is given with a trailing slash; with ROOT replaced by the folder's path, the
    // expected rows show that slash between root and drive letter.
    qputenv("KLIPORA_DRIVE_ROOT", dir.path().toUtf8() + "/");
    const QString mapped = nativePath(path);
    qputenv("KLIPORA_DRIVE_ROOT", previous);
    QCOMPARE(mapped, QString(expected).replace("ROOT", dir.path()));
}

// The tests need no widgets, so they run under a QCoreApplication.
QTEST_GUILESS_MAIN(PlatformTextTest)
#include "tst_platform_text.moc"
