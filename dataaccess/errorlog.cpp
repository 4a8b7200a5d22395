/*
 * Appends one entry to the error log through IniFile; a failure while writing moves the log aside,
 * and the outer catch keeps even a failure in building its path from leaving the function.
 */
#include "dataaccess/errorlog.h"

#include "dataaccess/logfile.h"
#include "dataaccess/ortak.h"
#include "platform/text/clock.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/inifile.h"

void ErrorLogWrite(const QString &text) noexcept
{
    try {
        const LogFile log = LogFile::under(QStringLiteral("Hatalar"), QStringLiteral("Hatalar.Txt"));
        try {
            log.createFolder();
            const QDateTime now = platform::text::now();
            platform::text::IniFile(log.path())
                .writeString(platform::text::formatShortDate(now.date()),
                             platform::text::formatLongTime(now.time()) + QStringLiteral(" : ") + Ortak::Kullanici,
                             text);
        } catch (...) {
            log.moveAside();
        }
    } catch (...) {
    }
}
