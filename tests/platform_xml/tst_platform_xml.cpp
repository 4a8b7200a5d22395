/*
 * Tests XmlDocument and XmlNode by writing answers to a file in a temporary directory and
 * activating a document on it. Covered are reading elements by index and by name, what text()
 * accepts, which content fails to load, and the bounds on nesting and file size. Node handles are
 * also tested after their document is deactivated, reloaded or destroyed. Each test builds its own
 * document and goes through load(), so parsing always starts from setActive(true). The checks read
 * failureOf's result as the failure's message, empty when nothing failed.
 */
#include "platform/core/listindexerror.h"
#include "platform/xml/xmldocument.h"
#include "tests/support/failuretext.h"
#include "tests/support/testfiles.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using platform::xml::XmlDocument;
using platform::xml::XmlNode;
using testsupport::failureOf;

class TestPlatformXml : public QObject
{
    Q_OBJECT

private slots:
    void textOfElement_data();
    void textOfElement();
    void childrenByIndexAndName();
    void missingChildIsAddedEmpty();
    void rootWithoutChild();
    void loadFailures_data();
    void loadFailures();
    void handlesFailAfterDeactivation();
    void handlesFailAfterReload();
    void activatingAnActiveDocumentKeepsItsTree();
    void handlesFailAfterDocumentDestroyed();
    void nestingBound_data();
    void nestingBound();
    void refusesOversizedFile();

private:
    // setActive(true) is the call that reads and parses the file, so a parse failure surfaces
    // here; that is why loadFailures and nestingBound wrap the whole of load in failureOf.
    void load(XmlDocument &doc, const QByteArray &content)
    {
        // Every load in a test writes the same answer.xml, replacing the earlier content, so a
        // reload reads the new bytes from the same path.
        const QString path = dir.filePath("answer.xml");
        QVERIFY(testsupport::writeFile(path, content));
        doc.setFileName(path);
        doc.setActive(true);
    }

    // One directory for the whole test object; it and answer.xml are reused by every test.
    QTemporaryDir dir;
};

// Each row's inner is placed inside <list>, and the test reads the child called name of the root's
// first child. expected holds either that text or the failure's message. A missing child reads as
// empty, and so do text made only of blanks and an empty tag. Text with a blank around it keeps
// the blank. Any element that holds more than one node, or a single node that is not text or
// CDATA, fails with the same message.
void TestPlatformXml::textOfElement_data()
{
    QTest::addColumn<QByteArray>("inner"); // the children of <list>
    QTest::addColumn<QString>("name");     // read <list>/<name>
    QTest::addColumn<QString>("expected"); // text, or the failure's message

    // The message is kept as UTF-16 data, so it is turned into a QString once for the four rows
    // that expect it.
    const QString notSingle = QString::fromUtf16(platform::xml::notSingleTextNodeText);
    QTest::newRow("plain") << QByteArray("<e>abc</e>") << "e" << "abc";
    QTest::newRow("missing") << QByteArray("<f>x</f>") << "e" << "";
    QTest::newRow("empty tag") << QByteArray("<e/>") << "e" << "";
    QTest::newRow("blanks only") << QByteArray("<e>   \n </e>") << "e" << "";
    QTest::newRow("untrimmed") << QByteArray("<e> a </e>") << "e" << " a ";
    QTest::newRow("CDATA") << QByteArray("<e><![CDATA[<x>&]]></e>") << "e" << "<x>&";
    QTest::newRow("entities") << QByteArray("<e>a &amp; &lt;b&gt; &#231;</e>") << "e" << QStringLiteral("a & <b> \u00e7");
    QTest::newRow("names are case-sensitive") << QByteArray("<Title>x</Title>") << "title" << "";
    QTest::newRow("first of two") << QByteArray("<e>1</e><e>2</e>") << "e" << "1";
    QTest::newRow("mixed content") << QByteArray("<e>a<b/>c</e>") << "e" << notSingle;
    QTest::newRow("only an element") << QByteArray("<e><b>x</b></e>") << "e" << notSingle;
    QTest::newRow("only a comment") << QByteArray("<e><!--c--></e>") << "e" << notSingle;
    QTest::newRow("text and CDATA") << QByteArray("<e>a<![CDATA[b]]></e>") << "e" << notSingle;
}

void TestPlatformXml::textOfElement()
{
    QFETCH(QByteArray, inner);
    QFETCH(QString, name);
    QFETCH(QString, expected);

    XmlDocument doc;
    // The white space between <response> and <list> is not kept, so child(0) of the root is <list>
    // itself.
    load(doc, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<response>\n  <list>" + inner + "</list>\n</response>\n");
    QString got;
    const QString failure = failureOf([&] { got = doc.documentElement().child(0).childByName(name).text(); });
    // Folding the two results into one value lets a single column carry either kind of outcome. A
    // row that expects text also fails if anything failed, because the failure's message would
    // then be compared instead.
    QCOMPARE(failure.isEmpty() ? got : failure, expected);
}

// Children are counted in document order, and the comment counts as a child, under the name
// "#comment". Name lookup is case-sensitive, so child(3) is <Video> and not <video>.
void TestPlatformXml::childrenByIndexAndName()
{
    XmlDocument doc;
    load(doc, "<r>\n <list>\n  <total>2</total>\n  <!-- c -->\n  <video><id>a</id></video>\n"
              "  <Video><id>b</id></Video>\n </list>\n</r>");
    const XmlNode list = doc.documentElement().child(0);
    QCOMPARE(list.nodeName(), QStringLiteral("list"));
    QCOMPARE(list.childCount(), 4); // white space between elements is not kept, the comment is
    QStringList names;
    for (int i = 0; i < list.childCount(); ++i)
        names << list.child(i).nodeName();
    QCOMPARE(names, (QStringList{"total", "#comment", "video", "Video"}));
    QCOMPARE(list.child(3).childByName("id").text(), QStringLiteral("b"));
    // Out-of-range indexes on both sides fail with the message for that very index, here 4 (one
    // past the last) and -1.
    QCOMPARE(failureOf([&] { list.child(4); }), platform::core::listIndexErrorText(4));
    QCOMPARE(failureOf([&] { list.child(-1); }), platform::core::listIndexErrorText(-1));
}

// childByName does not fail on a name it cannot find. It appends an empty element of that name, so
// the lookup changes childCount from 0 to 1.
void TestPlatformXml::missingChildIsAddedEmpty()
{
    XmlDocument doc;
    load(doc, "<r><list><video/></list></r>");
    const XmlNode video = doc.documentElement().child(0).child(0);
    QCOMPARE(video.childCount(), 0);
    QCOMPARE(video.childByName("rating_avg").text(), QString());
    QCOMPARE(video.childCount(), 1);
    QCOMPARE(video.child(0).nodeName(), QStringLiteral("rating_avg"));
    QCOMPARE(video.childByName("rating_avg").text(), QString());
    QCOMPARE(video.childCount(), 1); // found again, not added twice
}

// Blanks alone are not kept as a child, so the root has no children and child(0) fails with the
// index message. The second check makes sure that message names the index.
void TestPlatformXml::rootWithoutChild()
{
    XmlDocument doc;
    load(doc, "<r>   </r>");
    QCOMPARE(failureOf([&] { doc.documentElement().child(0); }), platform::core::listIndexErrorText(0));
    QVERIFY(platform::core::listIndexErrorText(0).contains('0'));
}

// Each row must fail to load: no bytes at all, an unclosed root, a tag cut short, plain text, and
// two root elements.
void TestPlatformXml::loadFailures_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("not closed") << QByteArray("<r><list><total>1</total></list>");
    QTest::newRow("cut in a tag") << QByteArray("<r><list><tot");
    QTest::newRow("not XML") << QByteArray("Internal Server Error");
    QTest::newRow("two roots") << QByteArray("<a/><b/>");
}

// A failed load leaves the document inactive, and a later documentElement fails instead of giving
// a tree.
void TestPlatformXml::loadFailures()
{
    QFETCH(QByteArray, content);
    XmlDocument doc;
    const QString failure = failureOf([&] { load(doc, content); });
    QVERIFY(!failure.isEmpty());
    QVERIFY(!doc.active());
    QCOMPARE(failureOf([&] { doc.documentElement(); }), QStringLiteral("No active document"));
}

// Every kind of read fails with one message once the document is deactivated. This holds for
// handles taken before, for documentElement itself, and even for a default-constructed XmlNode. A
// second setActive(false) does not fail.
void TestPlatformXml::handlesFailAfterDeactivation()
{
    XmlDocument doc;
    load(doc, "<r><list><total>5</total></list></r>");
    const XmlNode root = doc.documentElement();
    const XmlNode total = root.child(0).childByName("total");
    doc.setActive(false);
    doc.setActive(false); // idempotent
    for (const auto &read : std::initializer_list<std::function<void()>>{
             [&] { total.text(); }, [&] { total.nodeName(); }, [&] { root.childCount(); },
             [&] { root.child(0); }, [&] { root.childByName("list"); }, [&] { doc.documentElement(); }}) {
        QCOMPARE(failureOf(read), QStringLiteral("No active document"));
    }
    QCOMPARE(failureOf([] { XmlNode().text(); }), QStringLiteral("No active document"));
}

// The reloaded tree has the same shape as the old one, yet the old handle still fails. Handles
// belong to one load, not to the document.
void TestPlatformXml::handlesFailAfterReload()
{
    XmlDocument doc;
    load(doc, "<r><list><total>5</total></list></r>");
    const XmlNode oldTotal = doc.documentElement().child(0).childByName("total");
    doc.setActive(false);
    load(doc, "<r><list><total>7</total></list></r>");
    QCOMPARE(failureOf([&] { oldTotal.text(); }), QStringLiteral("No active document"));
    QCOMPARE(doc.documentElement().child(0).childByName("total").text(), QStringLiteral("7"));
}

// The file is rewritten to 7 while the document stays active. Both the old handle and a fresh
// lookup still read 5, which shows the tree was kept.
void TestPlatformXml::activatingAnActiveDocumentKeepsItsTree()
{
    XmlDocument doc;
    load(doc, "<r><list><total>5</total></list></r>");
    const XmlNode total = doc.documentElement().child(0).childByName("total");
    QVERIFY(testsupport::writeFile(doc.fileName(), "<r><list><total>7</total></list></r>"));
    doc.setActive(true); // already active: the file is not read again
    QCOMPARE(total.text(), QStringLiteral("5"));
    QCOMPARE(doc.documentElement().child(0).childByName("total").text(), QStringLiteral("5"));
}

// The handle outlives its document, and its reads fail with the same message that follows
// deactivation.
void TestPlatformXml::handlesFailAfterDocumentDestroyed()
{
    XmlNode node;
    {
        XmlDocument doc;
        load(doc, "<r><list/></r>");
        node = doc.documentElement().child(0);
    }
    QCOMPARE(failureOf([&] { node.childCount(); }), QStringLiteral("No active document"));
}

namespace {

// depth elements named name, each inside the one before, the deepest holding a text.
QByteArray nested(int depth, const QByteArray &name = "a")
{
    // For example nested(2) gives "<a><a>x</a></a>", and nested(2, "x:a") gives
    // "<x:a><x:a>x</x:a></x:a>".
    return ('<' + name + '>').repeated(depth) + "x" + ("</" + name + '>').repeated(depth);
}

} // namespace

// Exactly maxElementDepth levels load, and one level more is refused. A document 200,000 levels
// deep is refused too, whether closed, never closed, or using an undeclared prefix. At 3 bytes per
// opening tag and 4 per closing tag, 200,000 levels come to 7 × 200,000 = 1.4 MB.
void TestPlatformXml::nestingBound_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("depth"); // of a document that loads; 0: it is refused

    using platform::xml::maxElementDepth;
    QTest::newRow("at the bound") << nested(maxElementDepth) << maxElementDepth;
    QTest::newRow("one past it") << nested(maxElementDepth + 1) << 0;
    QTest::newRow("200,000 deep") << nested(200000) << 0; // 1.4 MB
    QTest::newRow("200,000 deep, never closed") << QByteArray("<a>").repeated(200000) << 0;
    // A namespace-aware reader would stop at the undeclared prefix; the document's parser reads on.
    QTest::newRow("200,000 deep, undeclared prefix") << nested(200000, "x:a") << 0;
}

// For a document that loads, the root counts as level 1, so depth - 1 steps through child(0) reach
// the innermost element. With depth 3 that is two steps, to the element holding "x".
void TestPlatformXml::nestingBound()
{
    QFETCH(QByteArray, content);
    QFETCH(int, depth);

    XmlDocument doc;
    QElapsedTimer timer;
    timer.start();
    const QString failure = failureOf([&] { load(doc, content); });
    if (depth > 0) {
        QCOMPARE(failure, QString());
        XmlNode node = doc.documentElement();
        for (int level = 1; level < depth; ++level)
            node = node.child(0);
        QCOMPARE(node.text(), QStringLiteral("x"));
    } else {
        QCOMPARE(failure, platform::xml::tooDeepText());
        QVERIFY(!doc.active());
        // Refused before a tree is built, not after minutes of building one.
        QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
    }
    // The same document takes the next answer as usual.
    doc.setActive(false);
    // Reloading after either outcome shows that a refusal leaves nothing behind that stops the
    // next load.
    load(doc, "<r><list><total>3</total></list></r>");
    QCOMPARE(doc.documentElement().child(0).childByName("total").text(), QStringLiteral("3"));
}

// The file is one byte over maxDocumentBytes and must be refused with the size message before any
// parsing. After that the document must stay inactive and able to load again.
void TestPlatformXml::refusesOversizedFile()
{
    const QString path = dir.filePath("answer.xml");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.resize(platform::xml::maxDocumentBytes + 1)); // sparse: no 32 MiB written
    file.close();
    XmlDocument doc;
    doc.setFileName(path);
    QCOMPARE(failureOf([&] { doc.setActive(true); }), platform::xml::tooLargeText());
    QVERIFY(!doc.active());
    // load rewrites the same answer.xml, so the oversized file is replaced by a small answer
    // before it is read.
    load(doc, "<r><list><total>3</total></list></r>");
    QCOMPARE(doc.documentElement().child(0).childByName("total").text(), QStringLiteral("3"));
}

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestPlatformXml)
#include "tst_platform_xml.moc"
