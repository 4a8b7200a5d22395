/*
 * Rewrites the operation log as a single IniFile record: fixed ISLEM keys from Ortak and the
 * clock, then per field an ICERIK and an ANAHTAR line where they apply.
 */
#include "dataaccess/operationlog.h"

#include "dataaccess/logfile.h"
#include "dataaccess/ortak.h"
#include "platform/text/clock.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/inifile.h"

#include <QFile>

void OperationLogWrite(const QList<OperationLogField> &fields) noexcept
{
    try {
        const LogFile log = LogFile::under(QStringLiteral("INILOG"), QStringLiteral("TListe_Log.Txt"));
        try {
            log.createFolder();
            QFile::remove(log.path());   // the file holds the latest post only
            const platform::text::IniFile ini(log.path());
            const QString islem = QStringLiteral("ISLEM");
            // Every key is fifteen characters: the name, blanks up to the fourteenth, a colon.
            ini.writeString(islem, QString::fromUtf8("Kullanıcı     :"), Ortak::KullaniciKodu);
            ini.writeString(islem, QStringLiteral("DatabaseName  :"), Ortak::LogDatabaseName);
            ini.writeString(islem, QStringLiteral("DatabaseAdi   :"), Ortak::LogDatabaseAdi);
            ini.writeString(islem, QStringLiteral("MakineAdi     :"), Ortak::MakineAdi);
            ini.writeString(islem, QStringLiteral("MakineIP      :"), Ortak::MakineIP);
            ini.writeString(islem, QStringLiteral("IslemTURU     :"), Ortak::IslemTuru);
            ini.writeString(islem, QStringLiteral("Tarih Saat    :"),
                            platform::text::formatDateTime(QStringLiteral("c"), platform::text::now()));
            for (const OperationLogField &field : fields) {
                // A change is logged only when both values are present; a field with a null old or
                // new value gets no ICERIK line.
                if (!field.oldValue.isNull() && !field.newValue.isNull())
                    ini.writeString(QStringLiteral("ICERIK"), field.name,
                                    field.oldText + QStringLiteral(" > ") + field.newText);
                // Required fields are written with their new text whatever their values, so such a
                // field appears even when it did not change.
                if (field.required)
                    ini.writeString(QStringLiteral("ANAHTAR"), field.name, field.newText);
            }
        } catch (...) {
            // A failure part way leaves a partial record, which is renamed aside with today's
            // prefix so that what was written is kept.
            log.moveAside();
        }
    } catch (...) {
    }
}
