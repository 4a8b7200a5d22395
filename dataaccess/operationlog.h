#pragma once

#include <QList>
#include <QString>
#include <QVariant>

struct OperationLogField
{
    QString name;
    bool required = false;
    QVariant oldValue;       // null when absent
    QVariant newValue;       // null when absent
    QString oldText;         // the values as text
    QString newText;
};

// Replaces the operation log (ExeKlasoru + "INILOG/TListe_Log.Txt") with one record: the "ISLEM" keys,
// then per field its "ICERIK" and "ANAHTAR" lines. Never throws; a failed write moves the file aside under
// a "yyyy_mm_dd_" prefix unless a file of that name exists.
void OperationLogWrite(const QList<OperationLogField> &fields) noexcept;
