#include "dataaccess/macrovaluefind.h"
#include "platform/text/clock.h"
#include "platform/text/localeformats.h"

#include <QtTest>

class MacroValueFindTest : public QObject
{
    Q_OBJECT

private slots:
    void findsValues_data();
    void findsValues();
    void everyWrittenFormHasAValue();
    void readsTheClockAtEveryCall();
};

namespace {

const QDateTime Afternoon(QDate(2008, 3, 7), QTime(14, 3, 7, 7));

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
    row("today", t, u"{^BUGÜN^}"_qs, "DATEVALUE('07.03.2008')");
    row("today second form", t, u"{^Bugün^}"_qs, "DATEVALUE('07.03.2008')");
    row("today small letters", t, u"{^bugün^}"_qs, "");
    row("now", t, u"{^ŞİMDİ^}"_qs, "DATEVALUE('07.03.2008 14:03:07')");
    row("now at midnight", QDateTime(QDate(2008, 3, 7), QTime(0, 0, 0, 500)), u"{^Şimdi^}"_qs,
        "DATEVALUE('07.03.2008')");
    row("sql today", t, u"{^SqlBUGÜN^}"_qs, "DATEVALUE('03.07.2008')");
    row("sql yesterday", t, u"{^Sqldün^}"_qs, "DATEVALUE('03.06.2008')");
    row("yesterday on the first", QDateTime(QDate(2008, 3, 1), QTime(10, 0)), u"{^SqlDÜN^}"_qs,
        "DATEVALUE('02.29.2008')");
    row("month", t, u"{^SqlBUAY^}"_qs, "03");
    row("month in january", QDateTime(QDate(2008, 1, 15), QTime(9, 0)), u"{^Sqlbuay^}"_qs, "01");
    row("last month in january", QDateTime(QDate(2008, 1, 15), QTime(9, 0)), u"{^SqlGEÇENAY^}"_qs, "12");
    row("last month on the 31st", QDateTime(QDate(2008, 3, 31), QTime(9, 0)), u"{^Sqlgeçenay^}"_qs, "02");
    row("year", t, u"{^Sqlbuyil^}"_qs, "2008");
    row("last year on 29 February", QDateTime(QDate(2008, 2, 29), QTime(9, 0)), u"{^Sqlgeçenyıl^}"_qs, "2007");
    row("last year capitals", t, u"{^SqlGEÇENYIL^}"_qs, "2007");
    row("last year plain i", t, u"{^Sqlgeçenyil^}"_qs, "");
    row("sql now", t, u"{^SqlŞİMDİ^}"_qs, "03.07.2008 14:03:07");
    row("sql now dotted separator", t, u"{^Sqlşimdi^}"_qs, "03.07.2008 14.03.07", ".");
    row("sql now with milliseconds", t, u"{^SqlŞİMDİSalise^}"_qs, "03.07.2008 14:03:07:007");
    row("project", t, u"{^ProjeName^}"_qs, "Pelindora");
    row("form name is empty", t, u"{^FormAdi^}"_qs, "");
    row("machine name", t, u"{^MakineADI^}"_qs, u"Makine Adı"_qs);
    row("machine name other case", t, u"{^MakineAdi^}"_qs, "");
    row("user", t, u"{^Kullanici^}"_qs, u"Kullanıcı"_qs);
    row("user without delimiters", t, u"Kullanici"_qs, "");
    row("user with blank", t, u"{^ Kullanici^}"_qs, "");
    row("joker", t, u"{^SQL_Joker^}"_qs, "%");
    row("true", t, u"{^SQL_true^}"_qs, "True");
    row("false", t, u"{^SQL_False^}"_qs, "False");
    row("department", t, u"{^DEPARTMANKODU^}"_qs, "01");
    row("user group", t, u"{^Kullanicigrubu^}"_qs, u"Kullanıcı Gurubu"_qs);
}

void MacroValueFindTest::findsValues()
{
    QFETCH(QDateTime, clock);
    QFETCH(QString, separator);
    QFETCH(QString, macro);
    QFETCH(QString, value);
    const platform::text::ScopedLocaleFormats formats(formatsWith(separator));
    const platform::text::ScopedClock scopedClock([clock] { return clock; });
    QCOMPARE(MacroValueFind(macro), value);
}

void MacroValueFindTest::everyWrittenFormHasAValue()
{
    const platform::text::ScopedLocaleFormats formats(formatsWith(":"));
    const platform::text::ScopedClock scopedClock([] { return Afternoon; });
    const QStringList forms = {
        u"{^BUGÜN^}"_qs, u"{^Bugün^}"_qs, u"{^ŞİMDİ^}"_qs, u"{^Şimdi^}"_qs, u"{^SqlBUGÜN^}"_qs, u"{^Sqlbugün^}"_qs,
        u"{^SqlDÜN^}"_qs, u"{^Sqldün^}"_qs, u"{^SqlBUAY^}"_qs, u"{^Sqlbuay^}"_qs, u"{^SqlGEÇENAY^}"_qs,
        u"{^Sqlgeçenay^}"_qs, u"{^SqlBUYIL^}"_qs, u"{^Sqlbuyil^}"_qs, u"{^SqlGEÇENYIL^}"_qs, u"{^Sqlgeçenyıl^}"_qs,
        u"{^SqlŞİMDİ^}"_qs, u"{^Sqlşimdi^}"_qs, u"{^SqlŞİMDİSalise^}"_qs, u"{^SqlşimdiSalise^}"_qs,
        u"{^ProjeName^}"_qs, u"{^Projename^}"_qs, u"{^AktifForm^}"_qs, u"{^Aktifform^}"_qs,
        u"{^AktifGrid^}"_qs, u"{^Aktifgrid^}"_qs, u"{^DEPARTMANKODU^}"_qs, u"{^DepartmanKodu^}"_qs,
        u"{^GARSON^}"_qs, u"{^Garson^}"_qs, u"{^MakineIP^}"_qs, u"{^MakineADI^}"_qs, u"{^Kullanici^}"_qs,
        u"{^KullaniciKodu^}"_qs, u"{^Kullanicikodu^}"_qs, u"{^KullaniciGrubu^}"_qs, u"{^Kullanicigrubu^}"_qs,
        u"{^SQL_False^}"_qs, u"{^SQL_false^}"_qs, u"{^SQL_True^}"_qs, u"{^SQL_true^}"_qs, u"{^SQL_Joker^}"_qs,
        u"{^SQL_joker^}"_qs};
    QCOMPARE(forms.size() + 1, 44);   // and "{^FormAdi^}", whose value is empty
    for (const QString &form : forms)
        QVERIFY2(!MacroValueFind(form).isEmpty(), qPrintable(form));
}

void MacroValueFindTest::readsTheClockAtEveryCall()
{
    const platform::text::ScopedLocaleFormats formats(formatsWith(":"));
    QDateTime clock = Afternoon;
    const platform::text::ScopedClock scopedClock([&clock] { return clock; });
    const QString first = MacroValueFind(u"{^SqlŞİMDİ^}"_qs);
    clock = clock.addSecs(1);
    QCOMPARE(first, QStringLiteral("03.07.2008 14:03:07"));
    QCOMPARE(MacroValueFind(u"{^SqlŞİMDİ^}"_qs), QStringLiteral("03.07.2008 14:03:08"));
}

QTEST_GUILESS_MAIN(MacroValueFindTest)
#include "tst_macrovaluefind.moc"
