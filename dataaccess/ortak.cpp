/*
 * Defines the fixed values that macro expansion, the two logs and the log folder read from Ortak.
 */
#include "dataaccess/ortak.h"

namespace Ortak {

const QString SqlDateFormat = QStringLiteral("mm.dd.yyyy");
const QString SqlDateTimeFormat = QStringLiteral("mm.dd.yyyy hh:mm:ss");
const QString SqlDateTimeMsFormat = QStringLiteral("mm.dd.yyyy hh:mm:ss:zzz");
const QString DepartmanKodu = QStringLiteral("01");
const QString Garson = QStringLiteral("001");
const QString MakineAdi = QString::fromUtf8("Makine Adı");
const QString MakineIP = QStringLiteral("127.0.0.1");
const QString Kullanici = QString::fromUtf8("Kullanıcı");
const QString KullaniciKodu = QString::fromUtf8("Kullanıcı Kodu");
const QString KullaniciGrubu = QString::fromUtf8("Kullanıcı Gurubu");
const QString SqlTrue = QStringLiteral("True");
const QString SqlFalse = QStringLiteral("False");
const QString SqlJoker = QStringLiteral("%");
const QString AktifForm = QStringLiteral("Aktif Form");
const QString AktifGrid = QStringLiteral("Aktif Grid");
const QString ProjeName = QStringLiteral("Pelindora");
// FormAdi and IslemTuru are default-constructed, so they are null strings and the FormAdi macro
// removes its token from the text.
const QString FormAdi;
const QString IslemTuru;
const QString LogDatabaseAdi = QStringLiteral("dbo.");
const QString LogDatabaseName = QStringLiteral("dbo.");
// Written with backslashes and a closing one; LogFile::under appends a sub-folder and another
// backslash and passes the whole to nativePath.
const QString ExeKlasoru = QStringLiteral("D:\\Veloram\\Exeler\\");

} // namespace Ortak
