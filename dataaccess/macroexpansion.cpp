#include "dataaccess/macroexpansion.h"

void ExpandMacrosInPlace(QString &text, const std::function<QString(const QString &)> &lookup)
{
    for (int replaced = 0; replaced < MaxMacroReplacements; ++replaced) {
        const qsizetype open = text.indexOf(QLatin1String("{^"));
        if (open < 0)
            return;
        // The caret of the opening pair may also close the token: "{^}" is a token.
        const qsizetype close = text.indexOf(QLatin1String("^}"), open + 1);
        if (close < 0)
            return;   // no token can close after this point: the rest stays as written
        const QString value = lookup(text.mid(open, close + 2 - open));
        text.replace(open, close + 2 - open, value);
    }
}

QString ExpandMacros(const QString &text, const std::function<QString(const QString &)> &lookup)
{
    QString result = text;
    ExpandMacrosInPlace(result, lookup);
    return result;
}
