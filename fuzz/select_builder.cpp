// A query-building dataset's properties and the values of its macro tokens, all taken from the input, built
// into a SELECT text and expanded as every open does, and expanded once more with the program's own macro table.
// Properties: the text is the documented composition of the properties (two blanks before AND, a trailing
// blank after the WHERE body and the order), KWKalici loses its double quotes with KolayFilitre False and keeps
// them otherwise, no other property changes; expansion ends after at most MaxMacroReplacements lookups, each of
// the first token of the text as it then stands, and leaves no token a lookup could replace unless it stopped
// at that bound; a failing lookup leaves the text as it stood before that token, and its failure reaches the
// caller with its message.
#include "dataaccess/macroexpansion.h"
#include "dataaccess/macrovaluefind.h"
#include "dataaccess/selectbuilder.h"
#include "dataaccess/tjordset.h"
#include "fuzz/support/fuzzcheck.h"
#include "fuzz/support/fuzzinput.h"
#include "platform/core/failure.h"
#include "platform/text/clock.h"

#include <QHash>
#include <QStringList>

namespace {

// A lookup value this long at most keeps the work of a thousand replacements small.
constexpr qsizetype MaxValueLength = 40;

const QString FailPrefix = QStringLiteral("!");

// The position of the token the expansion takes next, or -1 when none can close.
std::pair<qsizetype, qsizetype> firstToken(const QString &text)
{
    const qsizetype open = text.indexOf(QLatin1String("{^"));
    if (open < 0)
        return {-1, -1};
    const qsizetype close = text.indexOf(QLatin1String("^}"), open + 1);
    if (close < 0)
        return {-1, -1};
    return {open, close + 2 - open};
}

struct Fields
{
    TJorDSetProperties properties;
    QHash<QString, QString> values;   // token name (between the delimiters) -> value
};

// Input: a flag byte, a KTop byte, then texts separated by NUL: aWhere, KFrom, KWhere, the seven conditions,
// KOrder, KSelect, and after them "name=value" entries of the lookup. A value that starts with "!" makes
// the lookup fail with the rest as its message.
Fields read(const uint8_t *data, size_t size)
{
    Fields f;
    if (size < 2)
        return f;
    TJorDSetProperties &p = f.properties;
    p.KolayFilitre = data[0] & 1;
    p.KTemizle = data[0] & 2;
    p.KCokluAra = data[0] & 4;
    p.KLogTut = data[0] & 8;
    p.KTop = static_cast<int8_t>(data[1]);
    if (data[0] & 16)
        p.KTop = qint32(quint32(p.KTop) * 0x1000001u);   // reaches the large and the negative values too

    const QStringList texts = fuzzing::text(data + 2, size - 2).split(QChar(u'\0'));
    QString *const fieldsInOrder[] = {&p.aWhere,  &p.KFrom,   &p.KWhere,  &p.KWKalici, &p.KWTab,  &p.KWCoklu,
                              &p.KWKolon, &p.KWYetki, &p.KWTarih, &p.KWKoddan, &p.KOrder, &p.KSelect};
    qsizetype i = 0;
    for (QString *slot : fieldsInOrder) {
        if (i < texts.size())
            *slot = texts[i++];
    }
    for (; i < texts.size(); ++i) {
        const qsizetype equals = texts[i].indexOf(u'=');
        if (equals >= 0)
            f.values.insert(texts[i].left(equals), texts[i].mid(equals + 1).left(MaxValueLength));
    }
    return f;
}

QString reference(const TJorDSetProperties &before, const QString &where)
{
    QString text = before.KTop > 0 ? QStringLiteral("SELECT TOP %1 ").arg(before.KTop) : QStringLiteral("SELECT ");
    text += (before.KSelect.isEmpty() ? QStringLiteral(" *") : before.KSelect) + QStringLiteral(" FROM [")
            + before.KFrom + u']';
    if (!where.isEmpty())
        text += QStringLiteral(" WHERE ") + where + u' ';
    if (!before.KOrder.isEmpty())
        text += QStringLiteral(" ORDER BY ") + before.KOrder + u' ';
    return text;
}

void checkBuild(const TJorDSetProperties &before, const TJorDSetProperties &after, const QString &text)
{
    QString kalici = before.KWKalici;
    QString where = before.aWhere;
    if (!before.KolayFilitre) {
        kalici.replace(u'"', u'\'');
        QStringList conditions;
        for (const QString &c : {before.KWhere, kalici, before.KWTab, before.KWCoklu, before.KWKolon,
                                 before.KWYetki, before.KWTarih, before.KWKoddan}) {
            if (!c.isEmpty())
                conditions << c;
        }
        where = conditions.isEmpty() ? QString() : conditions.join(QStringLiteral("  AND ")) + u' ';
    }
    FUZZ_CHECK(after.KWKalici == kalici, after.KWKalici);
    FUZZ_CHECK(before.KolayFilitre || !after.KWKalici.contains(u'"'), after.KWKalici);
    FUZZ_CHECK(after.aWhere == where, after.aWhere);
    FUZZ_CHECK(text == reference(before, where), text);

    // Nothing else is touched.
    FUZZ_CHECK(after.KFrom == before.KFrom && after.KWhere == before.KWhere && after.KWTab == before.KWTab
               && after.KWCoklu == before.KWCoklu && after.KWKolon == before.KWKolon && after.KWYetki == before.KWYetki
               && after.KWTarih == before.KWTarih && after.KWKoddan == before.KWKoddan
               && after.KOrder == before.KOrder && after.KSelect == before.KSelect && after.KTop == before.KTop
               && after.KolayFilitre == before.KolayFilitre);
}

// Expands the text in place through the lookup, checking every step; returns the number of lookups.
int expandChecked(QString &text, const std::function<QString(const QString &)> &lookup)
{
    int lookups = 0;
    qsizetype expectedSize = text.size();
    QString failure;
    QString thrown;
    QString atFailure;
    try {
        ExpandMacrosInPlace(text, [&](const QString &token) {
            ++lookups;
            FUZZ_CHECK(lookups <= MaxMacroReplacements, QString::number(lookups));
            // The token is the first one of the text as it stands, delimiters included.
            FUZZ_CHECK(text.size() == expectedSize, QStringLiteral("the text changed between lookups"));
            const auto [open, length] = firstToken(text);
            FUZZ_CHECK(open >= 0 && text.mid(open, length) == token, token);
            QString value;
            try {
                value = lookup(token);
            } catch (const platform::core::Failure &error) {
                thrown = error.message();
                atFailure = text;
                throw;
            }
            expectedSize += value.size() - token.size();
            return value;
        });
    } catch (const platform::core::Failure &error) {
        failure = error.message();
        FUZZ_CHECK(failure == thrown, QStringLiteral("the lookup's failure \"%1\" came out as \"%2\"").arg(thrown, failure));
        FUZZ_CHECK(text == atFailure, QStringLiteral("the text moved past the failing token"));
        return lookups;
    }
    FUZZ_CHECK(text.size() == expectedSize, QString::number(text.size()));
    if (lookups < MaxMacroReplacements)
        FUZZ_CHECK(firstToken(text).first < 0, text);
    return lookups;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fields fields = read(data, size);
    const TJorDSetProperties before = fields.properties;
    TJorDSetProperties &properties = fields.properties;

    QString text;
    BuildSelectText(properties, text);
    checkBuild(before, properties, text);

    // Expansion leaves the properties alone: only the text holds the values.
    const QString built = text;
    const TJorDSetProperties builtProperties = properties;
    const auto lookup = [&fields](const QString &token) {
        const QString value = fields.values.value(token.mid(2, token.size() - 4));
        if (value.startsWith(FailPrefix))
            throw platform::core::Failure(value.mid(FailPrefix.size()));
        return value;
    };
    expandChecked(text, lookup);
    FUZZ_CHECK(properties.aWhere == builtProperties.aWhere && properties.KWKalici == builtProperties.KWKalici);

    // The program's own table: its values hold no caret, so every replacement takes one away for good, and
    // they never fail. The clock is fixed so that a finding replays.
    static const platform::text::ScopedClock clock(
        [] { return QDateTime(QDate(2008, 3, 7), QTime(14, 3, 7, 7)); });
    QString own = built;
    const int lookups = expandChecked(own, MacroValueFind);
    FUZZ_CHECK(lookups <= built.count(u'^'), QString::number(lookups));
    return 0;
}
