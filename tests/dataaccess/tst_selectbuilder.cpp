/*
 * Tests three pieces of TJorDSet without a database: the text it builds before opening, the macro
 * expander, and the table-name finder. BuildOnly exposes HandleBeforeOpen, so each row sets the
 * dataset's query fields, runs that one step and reads back CommandText, aWhere and KWKalici. A
 * clock fixed for the whole test case keeps the date macros stable. ExpandMacros gets lookups
 * written here, including ones that return their own token, to show that the number of
 * replacements is capped.
 */
#include "dataaccess/macroexpansion.h"
#include "dataaccess/tjordset.h"
#include "platform/text/clock.h"
#include "platform/text/localeformats.h"

#include <QtTest>

namespace {

// Runs the before-open step alone, without a database.
class BuildOnly : public TJorDSet
{
public:
    using TJorDSet::HandleBeforeOpen;
};

} // namespace

class SelectBuilderTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void buildsSelectText_data();
    void buildsSelectText();
    void adoTextOnlyExpandsMacros();
    void expandsMacros_data();
    void expandsMacros();
    void expansionAlwaysEnds();
    void findsTableName_data();
    void findsTableName();

private:
    // Held from initTestCase to cleanupTestCase, so every test and row sees the same fixed time.
    std::unique_ptr<platform::text::ScopedClock> m_clock;
};

void SelectBuilderTest::initTestCase()
{
    m_clock = std::make_unique<platform::text::ScopedClock>(
        [] { return QDateTime(QDate(2008, 3, 7), QTime(14, 3, 7)); });
}

void SelectBuilderTest::cleanupTestCase()
{
    m_clock.reset();
}

void SelectBuilderTest::buildsSelectText_data()
{
    QTest::addColumn<int>("top");
    QTest::addColumn<QString>("select");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QStringList>("conditions");   // KWKalici, KWTab, KWCoklu, KWKolon, KWYetki, KWTarih, KWKoddan
    QTest::addColumn<QString>("order");
    QTest::addColumn<bool>("kolay");
    QTest::addColumn<QString>("aWhereIn");
    QTest::addColumn<QString>("commandText");
    QTest::addColumn<QString>("aWhereOut");
    // aWhereIn is the value before the step and aWhereOut the value after it; kalici is KWKalici
    // after the step, showing whether its double quotes were changed.
    QTest::addColumn<QString>("kalici");

    // Seven empty conditions, one per slot in the order listed above.
    const QStringList none(7);
    // Builds a condition list with a single slot filled.
    auto only = [](int index, const QString &value) {
        QStringList c(7);
        c[index] = value;
        return c;
    };
    // With no columns, TOP or WHERE, two blanks follow SELECT where TOP and the column list would
    // go, and the table is put in brackets.
    QTest::newRow("favorites") << 0 << "" << "FAVORITES" << "" << none << "" << false << ""
                               << "SELECT  * FROM [FAVORITES]" << "" << "";
    QTest::newRow("history") << 0 << "" << "HISTORY" << "" << none << "ID DESC" << false << ""
                             << "SELECT  * FROM [HISTORY] ORDER BY ID DESC " << "" << "";
    // A top of 5 adds TOP 5 and keeps the two blanks before the star.
    QTest::newRow("top") << 5 << "" << "T" << "" << none << "" << false << "" << "SELECT TOP 5  * FROM [T]" << ""
                         << "";
    // A negative top adds no TOP clause.
    QTest::newRow("negative top") << -3 << "TITLE,VID" << "T" << "" << none << "" << false << ""
                                  << "SELECT TITLE,VID FROM [T]" << "" << "";
    QTest::newRow("top columns order") << 7 << "TITLE,VID" << "T" << "" << none << "ID" << false << ""
                                       << "SELECT TOP 7 TITLE,VID FROM [T] ORDER BY ID " << "" << "";
    // A WHERE part ends in two blanks, while aWhere keeps the conditions with a single trailing
    // blank.
    QTest::newRow("where only") << 0 << "" << "T" << "A=1" << none << "" << false << ""
                                << "SELECT  * FROM [T] WHERE A=1  " << "A=1 " << "";
    // Each further condition is joined with AND and followed by two blanks.
    QTest::newRow("where and tab") << 0 << "" << "T" << "A=1" << only(1, "B=2") << "" << false << ""
                                   << "SELECT  * FROM [T] WHERE A=1  AND B=2  " << "A=1  AND B=2 " << "";
    QTest::newRow("tab and koddan") << 0 << "" << "T" << "" << QStringList({"", "B=2", "", "", "", "", "C=3"}) << ""
                                    << false << "" << "SELECT  * FROM [T] WHERE B=2  AND C=3  " << "B=2  AND C=3 "
                                    << "";
    QTest::newRow("tarih only") << 0 << "" << "T" << "" << only(5, "D>1") << "" << false << ""
                                << "SELECT  * FROM [T] WHERE D>1  " << "D>1 " << "";
    // KWhere comes first, then the seven conditions in slot order; KWKalici keeps its text because
    // it holds no quotes.
    QTest::newRow("order of the seven") << 0 << "" << "T" << "W" << QStringList({"K", "T", "C", "L", "Y", "D", "O"})
                                        << "" << false << ""
                                        << "SELECT  * FROM [T] WHERE W  AND K  AND T  AND C  AND L  AND Y  AND D  AND O  "
                                        << "W  AND K  AND T  AND C  AND L  AND Y  AND D  AND O " << "K";
    // Double quotes in KWKalici become single quotes, both in the text and in the field itself.
    QTest::newRow("kalici quotes") << 0 << "" << "T" << "" << only(0, "N=\"x\" OR N=\"y\"") << "" << false << ""
                                   << "SELECT  * FROM [T] WHERE N='x' OR N='y'  " << "N='x' OR N='y' "
                                   << "N='x' OR N='y'";
    // With KolayFilitre set, the given aWhere replaces every condition, KWKalici keeps its double
    // quotes, and the text ends in one blank.
    QTest::newRow("kolay uses aWhere") << 0 << "" << "T" << "A=1" << only(0, "N=\"x\"") << "" << true << "X=1"
                                       << "SELECT  * FROM [T] WHERE X=1 " << "X=1" << "N=\"x\"";
    // An empty aWhere with KolayFilitre gives no WHERE clause at all, even though KWhere is set.
    QTest::newRow("kolay empty aWhere") << 0 << "" << "T" << "A=1" << none << "" << true << ""
                                        << "SELECT  * FROM [T]" << "" << "";
    // Without KolayFilitre, aWhere is rebuilt from the conditions, so an old value is dropped.
    QTest::newRow("stale aWhere rebuilt") << 0 << "" << "T" << "" << none << "" << false << "OLD=1"
                                          << "SELECT  * FROM [T]" << "" << "";
    // An empty table name still gets its brackets.
    QTest::newRow("empty table") << 0 << "" << "" << "" << none << "" << false << "" << "SELECT  * FROM []" << ""
                                 << "";
    // Macros are expanded in the command text but kept as written in aWhere; this form writes the
    // month first.
    QTest::newRow("macro in condition") << 0 << "" << "T" << "" << only(5, "D>={^SqlBUGÜN^}") << "" << false << ""
                                        << "SELECT  * FROM [T] WHERE D>=DATEVALUE('03.07.2008')  "
                                        << "D>={^SqlBUGÜN^} " << "";
    // Table and order are expanded too, and an unknown macro gives nothing.
    QTest::newRow("macros in table and order") << 0 << "" << "{^ProjeName^}" << "" << none << "{^Nope^}X" << false
                                               << "" << "SELECT  * FROM [Pelindora] ORDER BY X " << "" << "";
}

void SelectBuilderTest::buildsSelectText()
{
    QFETCH(int, top);
    QFETCH(QString, select);
    QFETCH(QString, from);
    QFETCH(QString, where);
    QFETCH(QStringList, conditions);
    QFETCH(QString, order);
    QFETCH(bool, kolay);
    QFETCH(QString, aWhereIn);
    QFETCH(QString, commandText);
    QFETCH(QString, aWhereOut);
    QFETCH(QString, kalici);

    BuildOnly d;
    d.KTop = top;
    d.KSelect = select;
    d.KFrom = from;
    d.KWhere = where;
    d.KWKalici = conditions[0];
    d.KWTab = conditions[1];
    d.KWCoklu = conditions[2];
    d.KWKolon = conditions[3];
    d.KWYetki = conditions[4];
    d.KWTarih = conditions[5];
    d.KWKoddan = conditions[6];
    d.KOrder = order;
    d.KolayFilitre = kolay;
    d.aWhere = aWhereIn;
    // A previous text in place shows that the step replaces it rather than adding to it.
    d.setCommandText("previous text");
    d.HandleBeforeOpen();
    QCOMPARE(d.CommandText(), commandText);
    QCOMPARE(d.aWhere, aWhereOut);
    QCOMPARE(d.KWKalici, kalici);
}

void SelectBuilderTest::adoTextOnlyExpandsMacros()
{
    BuildOnly d;
    // With KAdo set, the query fields are ignored and only the macros in the existing text are
    // expanded.
    d.KAdo = true;
    d.KFrom = "X";
    d.KTop = 3;
    d.KWhere = "A=1";
    d.setCommandText("UPDATE T SET U='{^Garson^}'");
    d.HandleBeforeOpen();
    QCOMPARE(d.CommandText(), QStringLiteral("UPDATE T SET U='001'"));
    d.setCommandText("SELECT * FROM T");
    d.HandleBeforeOpen();
    // A text without macros passes through unchanged.
    QCOMPARE(d.CommandText(), QStringLiteral("SELECT * FROM T"));
}

void SelectBuilderTest::expandsMacros_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // A closer with no opener before it is plain text.
    QTest::newRow("closer before opener stays") << "^}x{^Garson^}" << "^}x001";
    // Opener and closer share the caret, so the three characters form a token, and the lookup's
    // empty answer removes it.
    QTest::newRow("three-character token") << "{^}" << "";
    QTest::newRow("unknown removed") << "a{^Nope^}b" << "ab";
    // The second opener starts no nested token: the span runs from the first opener to the first
    // closer and is unknown as a whole.
    QTest::newRow("no nesting") << "{^{^Garson^}" << "";
    // The token ends at the first closer after its opener, and the text after that closer is kept.
    QTest::newRow("first closer wins") << "{^Gar{^x^}son^}" << "son^}";
    QTest::newRow("twice") << "{^Garson^}{^Garson^}" << "001001";
    // A replacement is scanned again, so a value that holds a macro is expanded in turn.
    QTest::newRow("value expanded in turn") << "[{^Inner^}]" << "[001]";
    // An opener with no closer after it is kept as written.
    QTest::newRow("unclosed left as written") << "a{^Garson^} b{^c" << "a001 b{^c";
    QTest::newRow("unclosed after a token") << "{^b" << "{^b";
}

void SelectBuilderTest::expandsMacros()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // Knows two tokens: one gives a value and the other gives a further token.
    const auto lookup = [](const QString &token) {
        if (token == QLatin1String("{^Garson^}"))
            return QStringLiteral("001");
        if (token == QLatin1String("{^Inner^}"))
            return QStringLiteral("{^Garson^}");
        return QString();
    };
    QCOMPARE(ExpandMacros(text, lookup), expected);
}

void SelectBuilderTest::expansionAlwaysEnds()
{
    int calls = 0;
    // A lookup that returns its own token never shrinks the text, so only the cap ends the loop.
    const QString result = ExpandMacros("x{^Self^}y", [&calls](const QString &token) {
        ++calls;
        return token;   // brings its own token back
    });
    // The lookup runs exactly MaxMacroReplacements times before the expander stops.
    QCOMPARE(calls, MaxMacroReplacements);
    QCOMPARE(result, QStringLiteral("x{^Self^}y"));

    calls = 0;
    const QString grown = ExpandMacros("{^Grow^}", [&calls](const QString &) {
        ++calls;
        return QStringLiteral("a{^Grow^}");
    });
    QCOMPARE(calls, MaxMacroReplacements);
    // Each call adds one a before the eight-character token, so after the cap the length is the
    // cap plus eight.
    QCOMPARE(grown.size(), MaxMacroReplacements + 8);
}

void SelectBuilderTest::findsTableName_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("commandText");
    QTest::addColumn<QString>("table");
    // A set KFrom is returned as it is, without looking at the text.
    QTest::newRow("KFrom wins") << "FAVORITES" << "SELECT * FROM [X]" << "FAVORITES";
    // Otherwise the word after FROM is taken as written, brackets and all.
    QTest::newRow("brackets kept") << "" << "SELECT  * FROM [HISTORY] ORDER BY ID DESC " << "[HISTORY]";
    // FROM is matched in any letter case.
    QTest::newRow("small letters") << "" << "select * from t" << "t";
    // The name may run on to the end of the text.
    QTest::newRow("rest of text") << "" << "DELETE FROM HISTORY" << "HISTORY";
    // The name ends at the next blank, so a second blank right after FROM gives an empty name.
    QTest::newRow("second blank") << "" << "SELECT * FROM  X" << "";
    // FROM is found even at the end of a longer word.
    QTest::newRow("word ending in from") << "" << "select * xfrom y z" << "y";
    QTest::newRow("none") << "" << "SELECT 1" << "";
    // The name is cut at 1000 characters.
    QTest::newRow("at most 1000") << "" << "SELECT * FROM " + QString(1200, u'a') << QString(1000, u'a');
    // The dotted capital İ is not folded to i, so this spelling does not match FROM.
    QTest::newRow("dotted i not folded") << "" << QString::fromUtf8("SELECT * FROİM X") << "";
}

void SelectBuilderTest::findsTableName()
{
    QFETCH(QString, from);
    QFETCH(QString, commandText);
    QFETCH(QString, table);
    TJorDSet d;
    d.KFrom = from;
    d.setCommandText(commandText);
    QCOMPARE(d.KTableNameFind(), table);
}

QTEST_GUILESS_MAIN(SelectBuilderTest)
#include "tst_selectbuilder.moc"
