/*
 * Data-driven tests of the text and file helpers behind a video's details. Each `_data` slot adds
 * rows, and its twin fetches a row with `QFETCH` and compares one helper's result with the row's
 * expected value. The helpers are `MakePageName`, `videoPageAddress`, `embedCode`, `splitTags`,
 * `commentsCaption` and `readStoredPicture`. The address and embed rows build `ServiceUrls` from
 * the one shared `Settings`. The stored-picture rows each write their bytes into a fresh temporary
 * folder before reading them back.
 */
#include "client/service/pagename.h"
#include "client/service/serviceurls.h"
#include "client/service/storedpicture.h"
#include "client/service/videodetails.h"
#include "client/service/videopages.h"
#include "tests/support/failuretext.h"
#include "tests/support/testfiles.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace client;
using namespace client::service;

// Registers the optional string with Qt's meta-type system; without it, `addColumn` and `QFETCH`
// cannot carry the optional columns used by the tag and caption rows.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

const ClientSettings Settings{QStringLiteral("svc.test"), QStringLiteral("feed.test"), QStringLiteral("site.test"),
                              QStringLiteral("ABCDEFGHIJ1")};

// Renders a solid 64x48 picture into memory in the given format, so rows get real image bytes
// without a file on disk. If `save` fails, the result is empty, which the start-marker check in
// `storedPicture_data` catches for JPEG.
QByteArray encoded(const char *format)
{
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes;
}

} // namespace

// What the details panel and the page opening compute from a video's texts, without any window.
class TestDetails : public QObject
{
    Q_OBJECT

private slots:
    void pageName_data();
    void pageName();
    void pageAddress_data();
    void pageAddress();
    void embedCode_data();
    void embedCode();
    void tagSplit_data();
    void tagSplit();
    void commentsCaption_data();
    void commentsCaption();
    void storedPicture_data();
    void storedPicture();
};

void TestDetails::pageName_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("name");

    // The rows expect the title to be cut to its first 15 characters before signs and blanks are
    // dropped. For example, "Hello World: Pa" loses its blanks and colon and is lowered to
    // "helloworldpa".
    QTest::newRow("words, colon and slash") << "Hello World: Part 1/2" << "helloworldpa";
    QTest::newRow("Turkish small letters") << "Dağ Başı" << "dagbasi";
    QTest::newRow("ampersand and brackets") << "Q&A <live>" << "qalive";
    // The first 15 characters are "Şarkı Söyle İst"; blanks go, ı and İ become i, and Ş stays a
    // capital, giving "Şarkisöyleist".
    QTest::newRow("Turkish capitals stay but İ") << "Şarkı Söyle İstanbul'da" << "Şarkisöyleist";
    QTest::newRow("empty") << "" << "";
    // The cut keeps "a/b/c/d/e/f/g/h", and removing the slashes leaves only eight letters.
    QTest::newRow("cut before the removals") << "a/b/c/d/e/f/g/h/i/j" << "abcdefgh";
    QTest::newRow("other letters and signs pass") << "ÇÖÜ çöü #1.5%" << "ÇÖÜçöü#1.5%";
    QTest::newRow("dotted and dotless i") << "İIıi Ğğ Şş" << "iiiiĞgŞs";
    QTest::newRow("only ASCII capitals lowered, 15 kept") << "ABCDEFGHIJKLMNOPQRS" << "abcdefghijklmno";
    QTest::newRow("every removed sign") << "a\\b/c?d&e\"f'g:h>i<j k" << "abcdefgh";
    QTest::newRow("greater and less after the cut") << "ab>cd<ef" << "abcdef";
    QTest::newRow("a tab is no blank") << "a\tb" << "a\tb";
    QTest::newRow("CJK characters are characters") << "東京 Tower" << "東京tower";
    QTest::newRow("CJK cut at 15 characters") << "東京タワーの夜景と花火大会の様子を見る" << "東京タワーの夜景と花火大会の様";
    // Fourteen a's plus the emoji make 15 characters, so the emoji is counted as one character
    // even though it is two UTF-16 units, and "bc" is cut off.
    QTest::newRow("a character outside the basic plane is one") << "aaaaaaaaaaaaaa\U0001F600bc"
                                                                 << "aaaaaaaaaaaaaa\U0001F600";
}

void TestDetails::pageName()
{
    QFETCH(QString, title);
    QFETCH(QString, name);
    QCOMPARE(MakePageName(title), name);
}

void TestDetails::pageAddress_data()
{
    QTest::addColumn<QString>("siteBase");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("videoId");
    QTest::addColumn<QString>("address");

    // With a site base, the address is the base, a slash, the page name, this fixed tail and the
    // id. With an empty base, it is the service's watch address instead.
    const QString base = QStringLiteral("http://b.example/p");
    const QString tail = QStringLiteral(".htm?dene=dene&engine=youtube&vid=");
    QTest::newRow("site page") << base << "Q&A <live>" << "abcDEF12345" << base + "/qalive" + tail + "abcDEF12345";
    QTest::newRow("empty title") << base << "" << "abcDEF12345" << base + "/" + tail + "abcDEF12345";
    QTest::newRow("Turkish name unencoded") << base << "Şarkı Söyle İstanbul'da" << "abcDEF12345"
                                            << base + "/Şarkisöyleist" + tail + "abcDEF12345";
    // The id goes in with its blanks; only # and & are percent-encoded, and Turkish letters pass
    // through unencoded.
    QTest::newRow("id untrimmed") << base << "x" << " abc " << base + "/x" + tail + " abc ";
    QTest::newRow("a # of the title cuts nothing") << base << "C# tips" << "abcDEF12345"
                                                   << base + "/c%23tips" + tail + "abcDEF12345";
    // Encoding & as %26 keeps an id like "a&b=c" from adding a second query key.
    QTest::newRow("an & of the id adds no key") << base << "x" << "a&b=c" << base + "/x" + tail + "a%26b=c";
    QTest::newRow("watch page") << "" << "Q&A <live>" << "abcDEF12345" << "http://svc.test/watch?v=abcDEF12345";
    QTest::newRow("watch page, any title") << "" << "" << "abcDEF12345" << "http://svc.test/watch?v=abcDEF12345";
    QTest::newRow("watch page, # of the id") << "" << "x" << "a#b" << "http://svc.test/watch?v=a%23b";
}

void TestDetails::pageAddress()
{
    QFETCH(QString, siteBase);
    QFETCH(QString, title);
    QFETCH(QString, videoId);
    QFETCH(QString, address);
    QCOMPARE(videoPageAddress(ServiceUrls(Settings), siteBase, title, videoId), address);
}

void TestDetails::embedCode_data()
{
    QTest::addColumn<QString>("videoId");
    // The rows expect HTML escaping of quotes, < > and &, and `%2F` for a slash inside the id.
    QTest::addColumn<QString>("player");   // as it stands in both attributes

    QTest::newRow("real id") << "abcDEF12345" << "http://svc.test/v/abcDEF12345";
    QTest::newRow("real id with - and _") << "a-b_C-d_E12" << "http://svc.test/v/a-b_C-d_E12";
    QTest::newRow("empty id") << "" << "http://svc.test/v/";
    QTest::newRow("quote ends no attribute") << "x\" onload=\"y" << "http://svc.test/v/x&quot; onload=&quot;y";
    QTest::newRow("markup") << "</object><script>a()</script>"
                            << "http://svc.test/v/&lt;%2Fobject&gt;&lt;script&gt;a()&lt;%2Fscript&gt;";
    // An & that already begins an entity is escaped again, so "a&amp;b" can never turn back into
    // "a&b" in the markup.
    QTest::newRow("ampersand and entity") << "a&amp;b" << "http://svc.test/v/a&amp;amp;b";
}

void TestDetails::embedCode()
{
    QFETCH(QString, videoId);
    QFETCH(QString, player);
    // Fixed 425x350 markup that places the player address in both the `movie` parameter and the
    // `embed` `src`.
    const QString expected =
        QStringLiteral("<object width=\"425\" height=\"350\"><param name=\"movie\" value=\"") + player
        + QStringLiteral("\"></param><param name=\"wmode\" value=\"transparent\"></param><embed src=\"") + player
        + QStringLiteral("\" type=\"application/x-shockwave-flash\" wmode=\"transparent\" width=\"425\" "
                         "height=\"350\"></embed></object>");
    QCOMPARE(service::embedCode(ServiceUrls(Settings), videoId), expected);
}

void TestDetails::tagSplit_data()
{
    QTest::addColumn<QString>("tags");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<std::optional<QString>>("text");

    // An empty optional: rows with no blank in their tags expect no text at all, not even an empty
    // one.
    const std::optional<QString> unchanged;
    QTest::newRow("three tags") << "music video live" << QStringList{"music", "video", "live"}
                                << std::optional<QString>("music");
    // Tags are split on each single blank, so two blanks give an empty entry between the tags, and
    // blanks at either end give empty entries there too.
    QTest::newRow("two blanks") << "music  video" << QStringList{"music", "", "video"}
                                << std::optional<QString>("music");
    QTest::newRow("leading blank") << " music" << QStringList{"", "music"} << std::optional<QString>("");
    QTest::newRow("trailing blank") << "music " << QStringList{"music", ""} << std::optional<QString>("music");
    // A string without a blank, including an empty one, gives no entries; only a blank makes a
    // split.
    QTest::newRow("one tag") << "music" << QStringList{} << unchanged;
    QTest::newRow("none") << "" << QStringList{} << unchanged;
    // Only the blank splits: a tab leaves the string as one tag, so there are no entries.
    QTest::newRow("a tab splits nothing") << "music\tvideo" << QStringList{} << unchanged;
    QTest::newRow("Turkish and CJK") << "şarkı 東京" << QStringList{"şarkı", "東京"} << std::optional<QString>("şarkı");
}

void TestDetails::tagSplit()
{
    QFETCH(QString, tags);
    QFETCH(QStringList, entries);
    QFETCH(std::optional<QString>, text);
    const TagSplit split = splitTags(tags);
    QCOMPARE(split.entries, entries);
    QCOMPARE(split.text, text);
}

void TestDetails::commentsCaption_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<std::optional<QString>>("caption");

    // The caption is hidden when the count, trimmed, is "0" or empty; otherwise the untrimmed text
    // goes inside the brackets.
    const std::optional<QString> hidden;
    QTest::newRow("zero") << "0" << hidden;
    QTest::newRow("zero with blanks") << " 0 " << hidden;
    QTest::newRow("zero with control characters") << "\t0\r\n" << hidden;
    QTest::newRow("empty") << "" << hidden;
    QTest::newRow("blanks") << "   " << hidden;
    QTest::newRow("twelve") << "12" << std::optional<QString>("Comments(12)");
    QTest::newRow("leading blank kept") << " 12" << std::optional<QString>("Comments( 12)");
    // The check is textual, not numeric: "00" differs from "0" and so shows a caption.
    QTest::newRow("two zeros are not zero") << "00" << std::optional<QString>("Comments(00)");
}

void TestDetails::commentsCaption()
{
    QFETCH(QString, count);
    QFETCH(std::optional<QString>, caption);
    QCOMPARE(service::commentsCaption(count), caption);
}

void TestDetails::storedPicture_data()
{
    // An empty error means the read must succeed and return the file's bytes unchanged.
    QTest::addColumn<QByteArray>("content");   // "<none>": no file
    QTest::addColumn<QString>("error");        // %1 stands for the file's name

    const QByteArray jpeg = encoded("JPG");
    QVERIFY(jpeg.startsWith("\xFF\xD8"));
    // A file starting with the JPEG marker is accepted, even with bytes after the image, and an
    // empty file gives no failure. Other content, and a start marker followed by nothing valid,
    // all fail with the same text.
    QTest::newRow("JPEG") << jpeg << "";
    QTest::newRow("JPEG with trailing bytes kept") << jpeg + "tail" << "";
    QTest::newRow("empty file") << QByteArray("") << "";
    QTest::newRow("missing") << QByteArray("<none>") << "Cannot open file \"%1\". No such file or directory";
    QTest::newRow("error page") << QByteArray("<html><body>Service Unavailable</body></html>") << "JPEG error #53";
    QTest::newRow("PNG") << encoded("PNG") << "JPEG error #53";
    QTest::newRow("start marker alone") << QByteArray("\xFF\xD8garbage") << "JPEG error #53";
}

void TestDetails::storedPicture()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, error);
    QTemporaryDir dir;
    // The file is 3.jpg inside a Temp subfolder, which must be made first, or `writeFile` and the
    // missing-file row would test a missing folder instead.
    const QString name = dir.filePath(QStringLiteral("Temp/3.jpg"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Temp")));
    if (content != "<none>")
        QVERIFY(testsupport::writeFile(name, content));

    QByteArray read;
    // `failureOf` runs the read and yields its failure text, which is compared with the row's text
    // after %1 is replaced by the full path, so the missing-file message must name that exact
    // path.
    QCOMPARE(testsupport::failureOf([&] { read = readStoredPicture(name); }), QString(error).replace("%1", name));
    // The bytes are compared only on success, since `read` is left unset when the read fails.
    if (error.isEmpty())
        QCOMPARE(read, content);
}

// No window is involved, so the slots run under a GUI-less application.
QTEST_GUILESS_MAIN(TestDetails)
#include "tst_client_service_details.moc"
