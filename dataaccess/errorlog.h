#pragma once

#include <QString>

// Writes one entry of the error log (ExeKlasoru + "Hatalar/Hatalar.Txt"): section today's short date, key
// the long time + " : " + Kullanici. Never throws; a failed write moves the file aside under a
// "yyyy_mm_dd_" prefix unless a file of that name exists.
void ErrorLogWrite(const QString &text) noexcept;
