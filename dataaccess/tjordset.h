#pragma once

#include "platform/db/dataset.h"

#include <QString>

// The nineteen configuration properties of a query-building dataset, in their declared order.
struct TJorDSetProperties
{
    QString aWhere;
    QString KFrom;
    QString KWhere;
    QString KWKalici;
    QString KWTab;
    QString KWCoklu;
    QString KWKolon;
    QString KWYetki;
    QString KWTarih;
    QString KWKoddan;
    QString KOrder;
    QString KSelect;
    QString IslemModu;
    bool KolayFilitre = false;
    bool KTemizle = false;
    bool KCokluAra = false;
    qint32 KTop = 0;
    bool KAdo = false;
    bool KLogTut = false;
};

// A dataset that builds its own SELECT text from its properties before every open, expands its macro
// tokens, logs a failure of that step and lets the open go on; it clears CommandText after a close unless
// KTemizle, never raises AfterOpen, and writes the operation log before a post when KLogTut is set.
// Its rows are read and posted as the columns of its own table: KFrom, or with a text taken as written
// (KAdo) the table that text names.
class TJorDSet : public platform::db::DataSet, public TJorDSetProperties
{
    Q_OBJECT

public:
    using platform::db::DataSet::DataSet;

    QString KTableNameFind() const;

protected:
    void HandleAfterClose() override;
    void HandleAfterOpen() override;
    void HandleBeforeOpen() override;
    void HandleBeforePost() override;
    QString UpdateTableName() const override;
};
