/*
 * Maps a macro token to its value through a fixed table whose rows hold one or two exact spellings
 * and a function of the current time. MacroValueFind walks the rows in order, compares the token
 * with each spelling and calls the first matching row's function with platform::text::now(); the
 * values come from Ortak or from the clock.
 */
#include "dataaccess/macrovaluefind.h"

#include "dataaccess/ortak.h"
#include "platform/text/clock.h"
#include "platform/text/datetimeformat.h"

#include <QDateTime>

#include <functional>
#include <array>

namespace {

using platform::text::formatDateTime;

// Wraps a date text as DATEVALUE('...'); only the first four rows use it, the others return bare
// text.
QString dateValue(const QString &date)
{
    return QStringLiteral("DATEVALUE('") + date + QStringLiteral("')");
}

struct Macro
{
    // A row with one spelling leaves the second element null, which MacroValueFind skips.
    std::array<const char16_t *, 2> forms;   // the second may be missing
    std::function<QString(const QDateTime &now)> value;
};

// Keeps the time of day and moves the date back by whole months; QDate::addMonths clamps the day,
// so 31 March one month back gives the last day of February, and 29 February twelve months back
// gives 28 February.
QDateTime monthsBack(const QDateTime &now, int months)
{
    return QDateTime(now.date().addMonths(-months), now.time());
}

// The rows are searched in this order and the first exact match wins; rows that read Ortak ignore
// the time they are passed.
const Macro Macros[] = {
    {{u"{^BUGÜN^}", u"{^Bugün^}"},
     [](const QDateTime &now) { return dateValue(platform::text::formatShortDate(now.date())); }},
    {{u"{^ŞİMDİ^}", u"{^Şimdi^}"}, [](const QDateTime &now) { return dateValue(formatDateTime(QStringLiteral("c"), now)); }},
    {{u"{^SqlBUGÜN^}", u"{^Sqlbugün^}"},
     [](const QDateTime &now) { return dateValue(formatDateTime(Ortak::SqlDateFormat, now)); }},
    {{u"{^SqlDÜN^}", u"{^Sqldün^}"},
     [](const QDateTime &now) { return dateValue(formatDateTime(Ortak::SqlDateFormat, now.addDays(-1))); }},
    {{u"{^SqlBUAY^}", u"{^Sqlbuay^}"}, [](const QDateTime &now) { return formatDateTime(QStringLiteral("mm"), now); }},
    {{u"{^SqlGEÇENAY^}", u"{^Sqlgeçenay^}"},
     [](const QDateTime &now) { return formatDateTime(QStringLiteral("mm"), monthsBack(now, 1)); }},
    {{u"{^SqlBUYIL^}", u"{^Sqlbuyil^}"}, [](const QDateTime &now) { return formatDateTime(QStringLiteral("yyyy"), now); }},
    {{u"{^SqlGEÇENYIL^}", u"{^Sqlgeçenyıl^}"},
     [](const QDateTime &now) { return formatDateTime(QStringLiteral("yyyy"), monthsBack(now, 12)); }},
    {{u"{^SqlŞİMDİ^}", u"{^Sqlşimdi^}"},
     [](const QDateTime &now) { return formatDateTime(Ortak::SqlDateTimeFormat, now); }},
    {{u"{^SqlŞİMDİSalise^}", u"{^SqlşimdiSalise^}"},
     [](const QDateTime &now) { return formatDateTime(Ortak::SqlDateTimeMsFormat, now); }},
    {{u"{^ProjeName^}", u"{^Projename^}"}, [](const QDateTime &) { return Ortak::ProjeName; }},
    {{u"{^FormAdi^}"}, [](const QDateTime &) { return Ortak::FormAdi; }},
    {{u"{^AktifForm^}", u"{^Aktifform^}"}, [](const QDateTime &) { return Ortak::AktifForm; }},
    {{u"{^AktifGrid^}", u"{^Aktifgrid^}"}, [](const QDateTime &) { return Ortak::AktifGrid; }},
    {{u"{^DEPARTMANKODU^}", u"{^DepartmanKodu^}"}, [](const QDateTime &) { return Ortak::DepartmanKodu; }},
    {{u"{^GARSON^}", u"{^Garson^}"}, [](const QDateTime &) { return Ortak::Garson; }},
    {{u"{^MakineIP^}"}, [](const QDateTime &) { return Ortak::MakineIP; }},
    {{u"{^MakineADI^}"}, [](const QDateTime &) { return Ortak::MakineAdi; }},
    {{u"{^Kullanici^}"}, [](const QDateTime &) { return Ortak::Kullanici; }},
    {{u"{^KullaniciKodu^}", u"{^Kullanicikodu^}"}, [](const QDateTime &) { return Ortak::KullaniciKodu; }},
    {{u"{^KullaniciGrubu^}", u"{^Kullanicigrubu^}"}, [](const QDateTime &) { return Ortak::KullaniciGrubu; }},
    {{u"{^SQL_False^}", u"{^SQL_false^}"}, [](const QDateTime &) { return Ortak::SqlFalse; }},
    {{u"{^SQL_True^}", u"{^SQL_true^}"}, [](const QDateTime &) { return Ortak::SqlTrue; }},
    {{u"{^SQL_Joker^}", u"{^SQL_joker^}"}, [](const QDateTime &) { return Ortak::SqlJoker; }},
};

} // namespace

QString MacroValueFind(const QString &macro)
{
    for (const Macro &row : Macros) {
        for (const char16_t *form : row.forms) {
            // Comparison is exact and case-sensitive, so a capitalisation not listed in the table
            // finds nothing.
            if (form && macro == QStringView(form))
                return row.value(platform::text::now());
        }
    }
    // An unknown token gives a null string, which ExpandMacrosInPlace writes in its place, so the
    // token disappears from the text.
    return QString();
}
