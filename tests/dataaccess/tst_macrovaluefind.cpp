/*
 * Drives MacroValueFind with fixed locale formats and a set clock, comparing each macro token with
 * the text it gives. A table lists every accepted written form, in its upper and lower letter
 * variants, with its value at one afternoon. Extra rows cover month, year and leap-day boundaries,
 * the separator between time parts, and near-miss spellings that give an empty string. A last test
 * checks that the clock is read at each call rather than once.
 */
#include "dataaccess/macrovaluefind.h"
#include "platform/text/clock.h"
#include "platform/text/localeformats.h"

#include <QtTest>

#include <iterator>

class MacroValueFindTest : public QObject
{
    Q_OBJECT

private slots:
    void findsValues_data();
    void findsValues();
    void readsTheClockAtEveryCall();
};

namespace {

// Day, month and year all differ, and the milliseconds are nonzero so that the Salise forms show
// them.
const QDateTime Afternoon(QDate(2008, 3, 7), QTime(14, 3, 7, 7));

struct WrittenForm
{
    const char16_t *form;
    const char16_t *value;   // at Afternoon, with the fixed formats below
};

// Every written form with its own value; a day, month and year that differ from one another tell a mix-up
// of the date rows apart.
constexpr WrittenForm WrittenForms[] = {
    {u"{^BUGÜN^}", u"DATEVALUE('07.03.2008')"},
    {u"{^Bugün^}", u"DATEVALUE('07.03.2008')"},
    {u"{^ŞİMDİ^}", u"DATEVALUE('07.03.2008 14:03:07')"},
    {u"{^Şimdi^}", u"DATEVALUE('07.03.2008 14:03:07')"},
    {u"{^SqlBUGÜN^}", u"DATEVALUE('03.07.2008')"},
    {u"{^Sqlbugün^}", u"DATEVALUE('03.07.2008')"},
    {u"{^SqlDÜN^}", u"DATEVALUE('03.06.2008')"},
    {u"{^Sqldün^}", u"DATEVALUE('03.06.2008')"},
    {u"{^SqlBUAY^}", u"03"},
    {u"{^Sqlbuay^}", u"03"},
    {u"{^SqlGEÇENAY^}", u"02"},
    {u"{^Sqlgeçenay^}", u"02"},
    {u"{^SqlBUYIL^}", u"2008"},
    {u"{^Sqlbuyil^}", u"2008"},
    {u"{^SqlGEÇENYIL^}", u"2007"},
    {u"{^Sqlgeçenyıl^}", u"2007"},
    {u"{^SqlŞİMDİ^}", u"03.07.2008 14:03:07"},
    {u"{^Sqlşimdi^}", u"03.07.2008 14:03:07"},
    {u"{^SqlŞİMDİSalise^}", u"03.07.2008 14:03:07:007"},
    {u"{^SqlşimdiSalise^}", u"03.07.2008 14:03:07:007"},
    {u"{^ProjeName^}", u"Pelindora"},
    {u"{^Projename^}", u"Pelindora"},
    {u"{^FormAdi^}", u""},
    {u"{^AktifForm^}", u"Aktif Form"},
    {u"{^Aktifform^}", u"Aktif Form"},
    {u"{^AktifGrid^}", u"Aktif Grid"},
    {u"{^Aktifgrid^}", u"Aktif Grid"},
    {u"{^DEPARTMANKODU^}", u"01"},
    {u"{^DepartmanKodu^}", u"01"},
    {u"{^GARSON^}", u"001"},
    {u"{^Garson^}", u"001"},
    {u"{^MakineIP^}", u"127.0.0.1"},
    {u"{^MakineADI^}", u"Makine Adı"},
    {u"{^Kullanici^}", u"Kullanıcı"},
    {u"{^KullaniciKodu^}", u"Kullanıcı Kodu"},
    {u"{^Kullanicikodu^}", u"Kullanıcı Kodu"},
    {u"{^KullaniciGrubu^}", u"Kullanıcı Gurubu"},
    {u"{^Kullanicigrubu^}", u"Kullanıcı Gurubu"},
    {u"{^SQL_False^}", u"False"},
    {u"{^SQL_false^}", u"False"},
    {u"{^SQL_True^}", u"True"},
    {u"{^SQL_true^}", u"True"},
    {u"{^SQL_Joker^}", u"%"},
    {u"{^SQL_joker^}", u"%"},
};
// Fixes the table at 44 rows, so adding or dropping a form must change this count as well.
static_assert(std::size(WrittenForms) == 44);

// The date and time patterns stay fixed; only the separator between time parts varies by row.
platform::text::LocaleFormats formatsWith(const QString &separator)
{
    return {QLocale::c(), QStringLiteral("dd.MM.yyyy"), QStringLiteral("HH:mm:ss"), separator};
}

} // namespace

void MacroValueFindTest::findsValues_data()
{
    QTest::addColumn<QDateTime>("clock");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("macro");
    QTest::addColumn<QString>("value");

    const QDateTime t = Afternoon;
    auto row = [](const char *name, const QDateTime &clock, const QString &macro, const QString &value,
                  const QString &separator = QStringLiteral(":")) {
        QTest::newRow(name) << clock << separator << macro << value;
    };
    for (const WrittenForm &written : WrittenForms) {
        const QString form = QString::fromUtf16(written.form);
        // Each row is named after its own form, so a failing row reports the macro that broke.
        QTest::newRow(qPrintable(form)) << t << QStringLiteral(":") << form << QString::fromUtf16(written.value);
    }
    // Only the listed letter variants match: the all-lower today form gives an empty string.
    row("today small letters", t, u"{^bugün^}"_qs, "");
    // Just after midnight the now form drops its time part and gives the same text as today.
    row("now at midnight", QDateTime(QDate(2008, 3, 7), QTime(0, 0, 0, 500)), u"{^Şimdi^}"_qs,
        "DATEVALUE('07.03.2008')");
    // Yesterday on the first of the month steps back into the previous month, leap day included,
    // written month first.
    row("yesterday on the first", QDateTime(QDate(2008, 3, 1), QTime(10, 0)), u"{^SqlDÜN^}"_qs,
        "DATEVALUE('02.29.2008')");
    row("month in january", QDateTime(QDate(2008, 1, 15), QTime(9, 0)), u"{^Sqlbuay^}"_qs, "01");
    // Last month in the first month wraps to 12 rather than giving 00.
    row("last month in january", QDateTime(QDate(2008, 1, 15), QTime(9, 0)), u"{^SqlGEÇENAY^}"_qs, "12");
    // On the 31st, with a shorter month before it, the result is still that previous month's
    // number.
    row("last month on the 31st", QDateTime(QDate(2008, 3, 31), QTime(9, 0)), u"{^Sqlgeçenay^}"_qs, "02");
    row("last year on 29 February", QDateTime(QDate(2008, 2, 29), QTime(9, 0)), u"{^Sqlgeçenyıl^}"_qs, "2007");
    // Only the dotless ı spelling of the lower form matches; a plain i gives an empty string.
    row("last year plain i", t, u"{^Sqlgeçenyil^}"_qs, "");
    // The separator from the locale formats takes the place of both colons in the time part, while
    // the date keeps its dots.
    row("sql now dotted separator", t, u"{^Sqlşimdi^}"_qs, "03.07.2008 14.03.07", ".");
    // Matching holds only the listed spellings, so MakineAdi does not match MakineADI.
    row("machine name other case", t, u"{^MakineAdi^}"_qs, "");
    // Without the braces and carets, or with a blank inside them, the token is not recognised.
    row("user without delimiters", t, u"Kullanici"_qs, "");
    row("user with blank", t, u"{^ Kullanici^}"_qs, "");
}

void MacroValueFindTest::findsValues()
{
    QFETCH(QDateTime, clock);
    QFETCH(QString, separator);
    QFETCH(QString, macro);
    QFETCH(QString, value);
    const platform::text::ScopedLocaleFormats formats(formatsWith(separator));
    // The lambda captures clock by value, so each row sees the time from its own data.
    const platform::text::ScopedClock scopedClock([clock] { return clock; });
    QCOMPARE(MacroValueFind(macro), value);
}

void MacroValueFindTest::readsTheClockAtEveryCall()
{
    const platform::text::ScopedLocaleFormats formats(formatsWith(":"));
    QDateTime clock = Afternoon;
    // Captured by reference, so the assignment below moves the time that later calls read.
    const platform::text::ScopedClock scopedClock([&clock] { return clock; });
    const QString first = MacroValueFind(u"{^SqlŞİMDİ^}"_qs);
    clock = clock.addSecs(1);
    // The first result was taken before the clock moved and keeps the earlier second.
    QCOMPARE(first, QStringLiteral("03.07.2008 14:03:07"));
    QCOMPARE(MacroValueFind(u"{^SqlŞİMDİ^}"_qs), QStringLiteral("03.07.2008 14:03:08"));
}

QTEST_GUILESS_MAIN(MacroValueFindTest)
#include "tst_macrovaluefind.moc"
