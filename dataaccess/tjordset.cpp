#include "dataaccess/tjordset.h"

#include "dataaccess/errorlog.h"
#include "dataaccess/macroexpansion.h"
#include "dataaccess/macrovaluefind.h"
#include "dataaccess/operationlog.h"
#include "dataaccess/selectbuilder.h"
#include "platform/db/fieldkind.h"

void TJorDSet::HandleBeforeOpen()
{
    QString text;   // the text under construction, logged as far as it got
    try {
        DisableControls();
        if (KAdo) {
            text = CommandText();
        } else {
            BuildSelectText(*this, text);
        }
        ExpandMacrosInPlace(text, MacroValueFind);
        setCommandText(text);
        platform::db::DataSet::HandleBeforeOpen();
    } catch (...) {
        // The open goes on with whatever CommandText holds now.
        ErrorLogWrite(CommandText() + u'\r' + text);
        EnableControls();
    }
}

void TJorDSet::HandleAfterOpen()
{
    // Deliberately neither AfterOpen nor the opening AfterScroll.
    EnableControls();
}

void TJorDSet::HandleAfterClose()
{
    if (!KTemizle)
        setCommandText(QString());
    platform::db::DataSet::HandleAfterClose();
}

void TJorDSet::HandleBeforePost()
{
    if (KLogTut) {
        QList<OperationLogField> entries;
        try {
            for (const platform::db::Field &field : Fields()) {
                const platform::db::FieldKind kind = field.DataType();
                entries.append({field.FieldName(), field.Required(), field.OldValue(), field.NewValue(),
                                platform::db::displayText(kind, field.OldValue()),
                                platform::db::displayText(kind, field.NewValue())});
            }
        } catch (...) {
        }
        OperationLogWrite(entries);
    }
    platform::db::DataSet::HandleBeforePost();
}

QString TJorDSet::KTableNameFind() const
{
    if (!KFrom.isEmpty())
        return KFrom;
    const QString s = CommandText();
    QString upper = s;
    for (QChar &c : upper) {   // only a to z, so positions stay where they are
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    }
    const qsizetype p = upper.indexOf(QLatin1String("FROM "));
    if (p < 0)
        return QString();
    const QString t = s.mid(p + 5, 1000);
    const qsizetype blank = t.indexOf(u' ');
    return blank >= 0 ? t.left(blank) : t;
}

QString TJorDSet::UpdateTableName() const
{
    // The built text may name other tables before its own FROM (a subquery or a quoted word in KSelect), so
    // KFrom is taken as it stands. A text taken as written ignores KFrom, as the builder does, and names its
    // table itself.
    if (!KAdo && !KFrom.isEmpty())
        return KFrom;
    return platform::db::DataSet::UpdateTableName();
}
