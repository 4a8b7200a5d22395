#include "platform/core/listindexerror.h"
#include "platform/xml/xmldocument.h"
#include "tests/support/failuretext.h"
#include "tests/support/testfiles.h"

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

private:
    void load(XmlDocument &doc, const QByteArray &content)
    {
        const QString path = dir.filePath("answer.xml");
        QVERIFY(testsupport::writeFile(path, content));
        doc.setFileName(path);
        doc.setActive(true);
    }

    QTemporaryDir dir;
};

void TestPlatformXml::textOfElement_data()
{
    QTest::addColumn<QByteArray>("inner"); // the children of <list>
    QTest::addColumn<QString>("name");     // read <list>/<name>
    QTest::addColumn<QString>("expected"); // text, or the failure's message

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
    load(doc, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<response>\n  <list>" + inner + "</list>\n</response>\n");
    QString got;
    const QString failure = failureOf([&] { got = doc.documentElement().child(0).childByName(name).text(); });
    QCOMPARE(failure.isEmpty() ? got : failure, expected);
}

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
    QCOMPARE(failureOf([&] { list.child(4); }), platform::listIndexErrorText(4));
    QCOMPARE(failureOf([&] { list.child(-1); }), platform::listIndexErrorText(-1));
}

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

void TestPlatformXml::rootWithoutChild()
{
    XmlDocument doc;
    load(doc, "<r>   </r>");
    QCOMPARE(failureOf([&] { doc.documentElement().child(0); }), platform::listIndexErrorText(0));
    QVERIFY(platform::listIndexErrorText(0).contains('0'));
}

void TestPlatformXml::loadFailures_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("not closed") << QByteArray("<r><list><total>1</total></list>");
    QTest::newRow("cut in a tag") << QByteArray("<r><list><tot");
    QTest::newRow("not XML") << QByteArray("Internal Server Error");
    QTest::newRow("two roots") << QByteArray("<a/><b/>");
}

void TestPlatformXml::loadFailures()
{
    QFETCH(QByteArray, content);
    XmlDocument doc;
    const QString failure = failureOf([&] { load(doc, content); });
    QVERIFY(!failure.isEmpty());
    QVERIFY(!doc.active());
    QCOMPARE(failureOf([&] { doc.documentElement(); }), QStringLiteral("No active document"));
}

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

QTEST_GUILESS_MAIN(TestPlatformXml)
#include "tst_platform_xml.moc"
