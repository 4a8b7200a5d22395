#pragma once

#include <QString>

// The shared settings of the data-access library. Fixed values; nothing writes them.
namespace Ortak {

extern const QString SqlDateFormat;
extern const QString SqlDateTimeFormat;
extern const QString SqlDateTimeMsFormat;
extern const QString DepartmanKodu;
extern const QString Garson;
extern const QString MakineAdi;
extern const QString MakineIP;
extern const QString Kullanici;
extern const QString KullaniciKodu;
extern const QString KullaniciGrubu;
extern const QString SqlTrue;
extern const QString SqlFalse;
extern const QString SqlJoker;
extern const QString AktifForm;
extern const QString AktifGrid;
extern const QString ProjeName;
extern const QString FormAdi;
extern const QString IslemTuru;
extern const QString LogDatabaseAdi;
extern const QString LogDatabaseName;
extern const QString ExeKlasoru;   // a drive path; see platform::text::nativePath

} // namespace Ortak
