#include "dataaccess/selectbuilder.h"

#include "dataaccess/tjordset.h"

// Assembles SELECT TOP, the column list, the bracketed table, the WHERE conditions and ORDER BY,
// in that order, from the dataset's properties.
void BuildSelectText(TJorDSetProperties &p, QString &text)
{
    // Every blank below is part of the text the database receives.
    text = p.KTop > 0 ? QStringLiteral("SELECT TOP ") + QString::number(p.KTop) + u' ' : QStringLiteral("SELECT ");
    if (!p.KSelect.isEmpty())
        text += p.KSelect + QStringLiteral(" FROM [") + p.KFrom + u']';
    else
        text += QStringLiteral(" * FROM [") + p.KFrom + u']';

    // With KolayFilitre set, aWhere is used as the caller left it.
    if (!p.KolayFilitre) {
        p.aWhere.clear();
        p.KWKalici.replace(u'"', u'\'');
        if (!p.KWhere.isEmpty())
            p.aWhere = p.KWhere + u' ';
        // Conditions join in this fixed order after KWhere: with KWhere "x=1" and KWTab "y=2"
        // aWhere becomes "x=1  AND y=2 ", and the text gains " WHERE x=1  AND y=2  ".
        for (const QString *condition :
             {&p.KWKalici, &p.KWTab, &p.KWCoklu, &p.KWKolon, &p.KWYetki, &p.KWTarih, &p.KWKoddan}) {
            if (condition->isEmpty())
                continue;
            if (p.aWhere.isEmpty())
                p.aWhere = *condition + u' ';
            else
                p.aWhere += QStringLiteral(" AND ") + *condition + u' ';
        }
    }
    if (!p.aWhere.isEmpty())
        text += QStringLiteral(" WHERE ") + p.aWhere + u' ';
    if (!p.KOrder.isEmpty())
        text += QStringLiteral(" ORDER BY ") + p.KOrder + u' ';
}
