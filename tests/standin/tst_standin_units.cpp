// The stand-in's parts that need no server: the catalogue, fault rules, request heads, queries, bodies, pictures,
// FLV files.

#include "gunzip.h"

#include "standin/bodysource.h"
#include "standin/catalogue.h"
#include "standin/faultrule.h"
#include "standin/flvfile.h"
#include "standin/gzipbody.h"
#include "standin/httprequest.h"
#include "standin/querystring.h"
#include "standin/repeatedbody.h"
#include "standin/syntheticbody.h"
#include "standin/thumbnail.h"

#include <QSet>
#include <QtTest>

#include <limits>

using namespace standin;

// Registering these two types as metatypes lets them serve as QTest data columns and be read back
// with QFETCH in the data-driven cases below.
Q_DECLARE_METATYPE(FaultKind)
Q_DECLARE_METATYPE(RequestHeadParser::Result)

namespace {

// Joins width bytes starting at index at into one unsigned big-endian number, the byte order FLV
// uses for its sizes, timestamps and stream ids. For example, bytes 00 01 2C with width 3 give
// 300. A width above 4 would shift the high bytes out of the 32-bit result.
quint32 bigEndian(const QByteArray &bytes, qsizetype at, int width)
{
    quint32 value = 0;
    for (int i = 0; i < width; ++i)
        value = (value << 8) | quint8(bytes.at(at + i));
    return value;
}

} // namespace

// Each private slot is one QtTest case. A slot ending in _data fills rows, and the slot of the
// same name without the suffix runs once per row, reading the row's columns with QFETCH.
class StandinUnits : public QObject
{
    Q_OBJECT

private slots:
    void catalogueIsDeterministicPerSeed();
    void tagSearch();
    void faultRules_data();
    void faultRules();
    void faultPauses_data();
    void faultPauses();
    void requestHeadEndingInPieces_data();
    void requestHeadEndingInPieces();
    void queryStrings_data();
    void queryStrings();
    void storedGzipFraming_data();
    void storedGzipFraming();
    void syntheticBodyDependsOnlyOnOffset();
    void repeatedBodyRepeatsItsPart();
    void thumbnailIndexSurvivesJpegAndScaling_data();
    void thumbnailIndexSurvivesJpegAndScaling();
    void flvFileStructure();
};

void StandinUnits::catalogueIsDeterministicPerSeed()
{
    // Seed 42 is built twice to show that the catalogue repeats from its seed. Seed 43 shows that
    // the seed reaches the id generation.
    const Catalogue first(300, 42), again(300, 42), other(300, 43);
    QSet<QString> ids;
    for (int i = 0; i < first.size(); ++i) {
        const Video &v = first.video(i);
        QCOMPARE(v.id, again.video(i).id);
        QCOMPARE(v.title, again.video(i).title);
        QCOMPARE(v.uploadTime, again.video(i).uploadTime);
        QCOMPARE(first.downloadToken(i), again.downloadToken(i));
        // This is checked index by index, so each of the 300 ids under seed 42 differs from the id
        // at the same place under seed 43.
        QVERIFY(v.id != other.video(i).id);
        QCOMPARE(v.id.size(), 11);
        for (QChar c : v.id)
            QVERIFY2(c.isLetterOrNumber() || c == u'-' || c == u'_', qPrintable(v.id));
        ids.insert(v.id);
        QCOMPARE(first.indexOf(v.id), i);
        QVERIFY(first.userIndex(v.author) >= 0);
    }
    // A set of 300 distinct ids, together with indexOf returning each id's own position, makes id
    // lookup one-to-one; an unknown id gives -1.
    QCOMPARE(ids.size(), 300);
    QCOMPARE(first.indexOf(QStringLiteral("nosuchvideo")), -1);
    // Thumbnails rendered from the same seed and index are byte-identical, while neighbouring
    // indices give different JPEG bytes.
    QCOMPARE(first.thumbnailJpeg(5), again.thumbnailJpeg(5));
    QVERIFY(first.thumbnailJpeg(5) != first.thumbnailJpeg(6));
}

void StandinUnits::tagSearch()
{
    const Catalogue catalogue(200, 5);
    // Both an empty query and a whitespace-only query match all 200 videos.
    QCOMPARE(catalogue.byTag(QString()).size(), 200);
    QCOMPARE(catalogue.byTag(QStringLiteral("   ")).size(), 200);
    QVERIFY(catalogue.byTag(QStringLiteral("zzzz")).isEmpty());

    // The tags field is one space-separated string, so each of its words must find video 0 on its
    // own.
    const QStringList tagsOfFirst = catalogue.video(0).tags.split(u' ');
    for (const QString &tag : tagsOfFirst) {
        const QList<int> found = catalogue.byTag(tag);
        QVERIFY2(found.contains(0), qPrintable(tag));
        // Case and the Turkish dotted capital I do not matter.
        QCOMPARE(catalogue.byTag(tag.toUpper()), found);
        // A hit may come from either the tag text or the title, compared case-insensitively.
        for (int i : found)
            QVERIFY(catalogue.video(i).tags.contains(tag, Qt::CaseInsensitive)
                    || catalogue.video(i).title.contains(tag, Qt::CaseInsensitive));
    }
    QCOMPARE(catalogue.byTag(QStringLiteral("İZMİR")), catalogue.byTag(QStringLiteral("izmir")));

    // Every word must match; a category narrows the list.
    const QList<int> both = catalogue.byTag(tagsOfFirst.at(0) + u' ' + tagsOfFirst.at(1));
    QVERIFY(both.contains(0));
    for (int i : both)
        QVERIFY(catalogue.byTag(tagsOfFirst.at(0)).contains(i) && catalogue.byTag(tagsOfFirst.at(1)).contains(i));
    const int category = catalogue.video(0).categoryId;
    // Empty search text with a category id filters by category alone.
    const QList<int> inCategory = catalogue.byTag(QString(), category);
    QVERIFY(inCategory.contains(0));
    for (int i : inCategory)
        QCOMPARE(catalogue.video(i).categoryId, category);
    // Staying under 200 shows that the category really excludes some videos for seed 5, rather
    // than matching everything.
    QVERIFY(inCategory.size() < 200);
}

void StandinUnits::faultRules_data()
{
    // Rows that should be rejected fill the later columns with placeholders, which faultRules
    // never fetches for them.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<FaultKind>("kind");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("times");
    QTest::addColumn<QString>("matching");    // a target the rule matches (when valid)
    QTest::addColumn<QString>("notMatching"); // and one it does not

    // Accepted rules take the form: an optional count and '*', then the kind, an optional ':'
    // argument, '@', and an absolute path. The query part is split off the path into its own
    // field. The target must carry page=3 but may add other pairs such as method=m, while page=2
    // fails.
    QTest::newRow("status with a query") << "status:500@/api2_rest?page=3" << true << FaultKind::Status
                                         << "/api2_rest" << 0 << "/api2_rest?method=m&page=3"
                                         << "/api2_rest?method=m&page=2";
    // The trailing '*' stays in the stored path and makes a prefix match. The prefix includes the
    // slash after thumb, so /thumbs/ does not match.
    QTest::newRow("prefix path") << "close@/thumb/*" << true << FaultKind::CloseWithoutAnswer << "/thumb/*" << 0
                                 << "/thumb/abc.jpg" << "/thumbs/abc.jpg";
    // The prefix "2*" sets times to 2; rules without a count keep times at 0. Without a star the
    // path must match exactly, so /get_video2 fails.
    QTest::newRow("counted") << "2*cut:10@/get_video" << true << FaultKind::CutBody << "/get_video" << 2
                             << "/get_video?video_id=x" << "/get_video2";
    QTest::newRow("empty total") << "total:@/api2_rest" << true << FaultKind::WrongTotal << "/api2_rest" << 0
                                 << "/api2_rest" << "/";
    // Query values are compared after decoding, so '+' in the rule and %20 in the target count as
    // the same space.
    QTest::newRow("decoded query value") << "malformed@/api2_rest?tag=m%C3%BCzik+rock" << true
                                         << FaultKind::MalformedXml << "/api2_rest" << 0
                                         << "/api2_rest?tag=m%C3%BCzik%20rock" << "/api2_rest?tag=muzik+rock";
    QTest::newRow("slow") << "slow:200@/rss/global/top_rated.rss" << true << FaultKind::SlowBody
                          << "/rss/global/top_rated.rss" << 0 << "/rss/global/top_rated.rss"
                          << "/rss/global/top_viewed.rss";
    QTest::newRow("trickle") << "trickle:250@/thumb/*" << true << FaultKind::TrickleBody << "/thumb/*" << 0
                             << "/thumb/abc.jpg" << "/api2_rest";
    QTest::newRow("trickle, counted, a byte a second") << "1*trickle@/api2_rest" << true << FaultKind::TrickleBody
                                                       << "/api2_rest" << 1 << "/api2_rest?page=1" << "/rss/x";
    QTest::newRow("deep, levels given") << "deep:300@/api2_rest" << true << FaultKind::DeepNesting << "/api2_rest"
                                        << 0 << "/api2_rest?page=1" << "/api2_rest2";
    QTest::newRow("deep, counted") << "3*deep@/rss/*" << true << FaultKind::DeepNesting << "/rss/*" << 3
                                   << "/rss/global/top_rated.rss" << "/thumb/x.jpg";
    QTest::newRow("endless") << "endless@/api2_rest" << true << FaultKind::EndlessBody << "/api2_rest" << 0
                             << "/api2_rest?page=2" << "/api2_rest/x";
    QTest::newRow("big, counted") << "2*big:3000000@/thumb/*" << true << FaultKind::BigBody << "/thumb/*" << 2
                                  << "/thumb/abc.jpg" << "/rss/global/top_rated.rss";
    // A size of zero is accepted for big, while a missing size or a negative size is refused.
    QTest::newRow("big of nothing") << "big:0@/x" << true << FaultKind::BigBody << "/x" << 0 << "/x" << "/y";
    QTest::newRow("big without a size") << "big@/x" << false << FaultKind::Status << "" << 0 << "" << "";
    QTest::newRow("big of a negative size") << "big:-1@/x" << false << FaultKind::Status << "" << 0 << "" << "";
    QTest::newRow("endless with an argument") << "endless:1@/x" << false << FaultKind::Status << "" << 0 << "" << "";
    // For deep, a level count of 0 and one of 100001 are refused, while 300 (in an earlier row) is
    // accepted.
    QTest::newRow("deep without levels") << "deep:0@/x" << false << FaultKind::Status << "" << 0 << "" << "";
    QTest::newRow("deep beyond the bound") << "deep:100001@/x" << false << FaultKind::Status << "" << 0 << "" << "";
    QTest::newRow("no path") << "status:500" << false << FaultKind::Status << "" << 0 << "" << "";
    QTest::newRow("relative path") << "empty@api2_rest" << false << FaultKind::Status << "" << 0 << "" << "";
    // A status code of 99 is refused, while 500 is accepted.
    QTest::newRow("status out of range") << "status:99@/x" << false << FaultKind::Status << "" << 0 << "" << "";
    QTest::newRow("status without code") << "status@/x" << false << FaultKind::Status << "" << 0 << "" << "";
    // For slow, 60000 is refused. For trickle, 30000 is accepted (see faultPauses), while 0 and
    // 30001 are refused.
    QTest::newRow("slow beyond the bound") << "slow:60000@/x" << false << FaultKind::Status << "" << 0 << "" << "";
    QTest::newRow("trickle without a pause") << "trickle:0@/x" << false << FaultKind::Status << "" << 0 << "" << "";
    QTest::newRow("trickle beyond the bound") << "trickle:30001@/x" << false << FaultKind::Status << "" << 0 << ""
                                              << "";
    QTest::newRow("unknown kind") << "explode@/x" << false << FaultKind::Status << "" << 0 << "" << "";
    QTest::newRow("argument where none fits") << "close:1@/x" << false << FaultKind::Status << "" << 0 << "" << "";
    QTest::newRow("zero count") << "0*close@/x" << false << FaultKind::Status << "" << 0 << "" << "";
}

void StandinUnits::faultRules()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QString error;
    const std::optional<FaultRule> rule = FaultRule::parse(text, &error);
    QCOMPARE(rule.has_value(), valid);
    if (!valid) {
        // A refused rule's error message must quote the rejected text itself.
        QVERIFY(error.contains(text));
        return;
    }
    QFETCH(FaultKind, kind);
    QFETCH(QString, path);
    QFETCH(int, times);
    QFETCH(QString, matching);
    QFETCH(QString, notMatching);
    QCOMPARE(rule->kind, kind);
    QCOMPARE(rule->path, path);
    QCOMPARE(rule->times, times);
    // The lambda splits a target into its path and its parsed query, the same two pieces a request
    // is matched on.
    const auto matches = [&](const QString &target) {
        return rule->matches(targetPath(target.toUtf8()), QueryString::fromTarget(target.toUtf8()));
    };
    QVERIFY(matches(matching));
    QVERIFY(!matches(notMatching));
}

void StandinUnits::faultPauses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("delayMs");

    QTest::newRow("slow, given") << "slow:200@/x" << 200;
    // With no argument, both slow and trickle default to a 1000 ms pause.
    QTest::newRow("slow, default") << "slow@/x" << 1000;
    QTest::newRow("trickle, given") << "trickle:250@/x" << 250;
    QTest::newRow("trickle, default: a byte a second") << "trickle@/x" << 1000;
    QTest::newRow("trickle, the bound") << "trickle:30000@/x" << 30000;
}

void StandinUnits::faultPauses()
{
    QFETCH(QString, text);
    QFETCH(int, delayMs);
    // parse is called here without an error pointer, so that argument is optional.
    const std::optional<FaultRule> rule = FaultRule::parse(text);
    QVERIFY(rule);
    QCOMPARE(rule->delayMs, delayMs);
}

void StandinUnits::requestHeadEndingInPieces_data()
{
    // Each row sends a head of maxHeadBytes + over bytes before its blank line. Only the first
    // arrived bytes of that blank line come in the first read.
    QTest::addColumn<int>("over");         // bytes of head beyond maxHeadBytes
    QTest::addColumn<QByteArray>("end");   // the blank line that ends the head
    QTest::addColumn<int>("arrived");      // how much of it comes with the head
    QTest::addColumn<RequestHeadParser::Result>("result");

    using R = RequestHeadParser::Result;
    QTest::newRow("largest head, CR of its end with it") << 0 << QByteArray("\r\n\r\n") << 1 << R::Complete;
    QTest::newRow("largest head, CR LF of its end with it") << 0 << QByteArray("\r\n\r\n") << 2 << R::Complete;
    QTest::newRow("largest head, CR LF CR of its end with it") << 0 << QByteArray("\r\n\r\n") << 3 << R::Complete;
    QTest::newRow("largest head, one LF of a bare end with it") << 0 << QByteArray("\n\n") << 1 << R::Complete;
    QTest::newRow("one byte larger, refused as it ends") << 1 << QByteArray("\r\n\r\n") << 1 << R::TooLarge;
}

// A head of the largest size is taken however its end arrives: the connection appends what the socket has,
// so a head's end may come split over two reads.
void StandinUnits::requestHeadEndingInPieces()
{
    QFETCH(int, over);
    QFETCH(QByteArray, end);
    QFETCH(int, arrived);
    QFETCH(RequestHeadParser::Result, result);

    // The head's length works out to exactly maxHeadBytes + over: start plus a run of 'p' padding
    // of length maxHeadBytes + over - start.size().
    const QByteArray start = "GET /a HTTP/1.1\r\nX-Pad: ";
    const QByteArray head = start + QByteArray(RequestHeadParser::maxHeadBytes + over - start.size(), 'p');
    const QByteArray next = "GET /b HTTP/1.1\r\n";
    // With arrived equal to 1, the buffer ends in a lone CR, so the head's end is visible only in
    // part.
    QByteArray buffer = head + end.left(arrived);
    HttpRequest request;
    QString error;
    // Even the oversize row answers NeedMore here, because the parser refuses a head only once its
    // end shows up.
    QCOMPARE(RequestHeadParser::take(buffer, request, &error), RequestHeadParser::Result::NeedMore);

    // The rest of the end arrives together with the next request's first line, as pipelined bytes
    // would.
    buffer += end.mid(arrived) + next;
    QCOMPARE(RequestHeadParser::take(buffer, request, &error), result);
    if (result == RequestHeadParser::Result::Complete) {
        QCOMPARE(request.target, QByteArray("/a"));
        // The header value's length equals the padding length, so no end-of-line byte leaks into
        // the value. The buffer keeps only the next request, untouched.
        QCOMPARE(request.header("X-Pad").size(), head.size() - start.size());
        QCOMPARE(buffer, next);
    } else {
        // A refusal always comes with an error text.
        QVERIFY(!error.isEmpty());
    }
}

void StandinUnits::queryStrings_data()
{
    QTest::addColumn<QByteArray>("target");
    // The repeated column names the key that occurs twice, or stays empty when no key repeats.
    QTest::addColumn<QStringList>("pairs"); // key, value, key, value...
    QTest::addColumn<QString>("repeated");

    QTest::newRow("plain") << QByteArray("/a?x=1&y=2") << QStringList{"x", "1", "y", "2"} << QString();
    QTest::newRow("plus and percent")
        << QByteArray("/a?tag=say+%22hi%22&u=%C4%B0stanbul") << QStringList{"tag", "say \"hi\"", "u", "İstanbul"}
        << QString();
    // "user=" gives an empty value, the empty segment between "&&" is skipped, and a bare "v"
    // without '=' gives an empty value.
    QTest::newRow("empty value and empty segments") << QByteArray("/a?user=&&v") << QStringList{"user", "", "v", ""}
                                                    << QString();
    // Splitting on '&' happens before percent-decoding, so an encoded ampersand stays inside its
    // value.
    QTest::newRow("encoded ampersand stays in the value") << QByteArray("/a?tag=a%26b") << QStringList{"tag", "a&b"}
                                                          << QString();
    QTest::newRow("repeated key") << QByteArray("/a?page=1&per_page=50&page=2")
                                  << QStringList{"page", "1", "per_page", "50", "page", "2"} << "page";
    // A repeated empty key before it does not hide the later repeated key "page".
    QTest::newRow("repeated key after a repeated empty one")
        << QByteArray("/a?=1&=2&page=1&page=2") << QStringList{"", "1", "", "2", "page", "1", "page", "2"} << "page";
    QTest::newRow("no query") << QByteArray("/a") << QStringList{} << QString();
}

void StandinUnits::queryStrings()
{
    QFETCH(QByteArray, target);
    QFETCH(QStringList, pairs);
    QFETCH(QString, repeated);
    const QueryString query = QueryString::fromTarget(target);
    QStringList flat;
    for (const auto &item : query.items())
        flat << item.first << item.second;
    QCOMPARE(flat, pairs);
    QCOMPARE(query.repeatedKey(), repeated);
    // Every present key yields a non-null value even when the value is empty, while an absent key
    // yields null. This lets callers tell a missing key from a blank one.
    for (qsizetype i = 0; i < pairs.size(); i += 2) {
        QVERIFY(query.has(pairs.at(i)));
        QVERIFY(!query.value(pairs.at(i)).isNull());
    }
    QVERIFY(!query.has(QStringLiteral("absent")));
    QVERIFY(query.value(QStringLiteral("absent")).isNull());
}

void StandinUnits::storedGzipFraming_data()
{
    QTest::addColumn<qint64>("size");
    // The sizes sit around 65535, the largest stored deflate block: empty, one byte, exactly one
    // full block, one byte into a second block, and several blocks.
    QTest::newRow("empty") << qint64(0);
    QTest::newRow("one byte") << qint64(1);
    QTest::newRow("one full block") << qint64(65535);
    QTest::newRow("one byte into a second block") << qint64(65536);
    QTest::newRow("several blocks") << qint64(300001);
}

void StandinUnits::storedGzipFraming()
{
    QFETCH(qint64, size);
    const auto plain = std::make_shared<const SyntheticBody>(size);
    // The storedGzipBody output, read back in pieces, must form one gzip member that unpacks to
    // the same synthetic bytes.
    const auto gzip = storedGzipBody(plain);
    // Read in odd-sized pieces so that pieces straddle block headers.
    QByteArray member;
    for (qint64 at = 0; at < gzip->size(); at += 7777) {
        // The last piece is shortened to whatever remains, so no read runs past the body's size.
        const qint64 take = qMin<qint64>(7777, gzip->size() - at);
        QByteArray piece(take, Qt::Uninitialized);
        gzip->read(at, piece.data(), take);
        member += piece;
    }
    const auto content = gunzip(member);
    QVERIFY(content.has_value());
    QCOMPARE(*content, SyntheticBody::bytes(0, size));

    const auto compressed = gzipBody(plain); // small enough to be compressed in memory
    QByteArray whole(compressed->size(), Qt::Uninitialized);
    compressed->read(0, whole.data(), whole.size());
    // value_or turns a failed gunzip into a plain mismatch instead of an exception from reading an
    // empty optional.
    QCOMPARE(gunzip(whole).value_or(QByteArray("x")), SyntheticBody::bytes(0, size));
}

void StandinUnits::syntheticBodyDependsOnlyOnOffset()
{
    // SyntheticBody::bytes is a function of position alone, so any slice must equal the same range
    // cut from a longer read.
    const QByteArray start = SyntheticBody::bytes(0, 4096);
    // The body begins like an FLV file: the signature, version 1, and the flags byte.
    QVERIFY(start.startsWith(QByteArray("FLV\x01\x01", 5)));
    for (qint64 offset : {qint64(1), qint64(7), qint64(13), qint64(1001)})
        QCOMPARE(SyntheticBody::bytes(offset, 333), start.mid(offset, 333));
    // The offset far is 5 GiB plus 3, beyond 32-bit offsets. A read starting at far + 5 must equal
    // bytes 5 to 24 of the read starting at far.
    const qint64 far = 5LL * 1024 * 1024 * 1024 + 3;
    QCOMPARE(SyntheticBody::bytes(far, 64).mid(5, 20), SyntheticBody::bytes(far + 5, 20));
    // Reads 8 bytes apart differ, showing the content changes with position out there rather than
    // repeating every 8 bytes.
    QVERIFY(SyntheticBody::bytes(far, 64) != SyntheticBody::bytes(far + 8, 64));
}

void StandinUnits::repeatedBodyRepeatsItsPart()
{
    // The prefix "<answer>" is 8 bytes long, so part start 8 with length 7 selects "abcdefg".
    const auto source = memoryBody("<answer>abcdefg</answer>");
    const auto readAt = [](const BodySource &body, qint64 offset, qint64 length) {
        QByteArray bytes(length, Qt::Uninitialized);
        body.read(offset, bytes.data(), length);
        return bytes;
    };
    // The part "abcdefg" of the source, over and over, read from anywhere and across its ends.
    const RepeatedBody repeated(source, 8, 7, 1000);
    QCOMPARE(repeated.size(), qint64(1000));
    QCOMPARE(readAt(repeated, 0, 20), QByteArray("abcdefgabcdefgabcdef"));
    QCOMPARE(readAt(repeated, 5, 10), QByteArray("fgabcdefga"));
    QCOMPARE(readAt(repeated, 990, 10), QByteArray("defgabcdef")); // 990 = 141 * 7 + 3
    // The offset far lies 100 below the qint64 maximum, so a 24-byte read there must wrap by the
    // source size without overflowing. It must equal the read at far modulo the source's size.
    const qint64 far = std::numeric_limits<qint64>::max() - 100;
    const RepeatedBody endless(source, 0, source->size(), std::numeric_limits<qint64>::max());
    QCOMPARE(readAt(endless, far, 24), readAt(endless, far % source->size(), 24));
    // Nothing to repeat: blanks.
    QCOMPARE(readAt(RepeatedBody(source, 3, 0, 50), 10, 5), QByteArray("     "));
    QCOMPARE(readAt(RepeatedBody(nullptr, 0, 9, 50), 0, 5), QByteArray("     "));
}

void StandinUnits::thumbnailIndexSurvivesJpegAndScaling_data()
{
    QTest::addColumn<int>("index");
    // The indices include 0 and values at the 8-bit and 16-bit edges: 255 and 256, 4095, and
    // 65535.
    for (int index : {0, 1, 2, 255, 256, 999, 4095, 65535})
        QTest::addRow("%d", index) << index;
}

void StandinUnits::thumbnailIndexSurvivesJpegAndScaling()
{
    QFETCH(int, index);
    QImage picture;
    // The index is painted, put through lossy JPEG encoding, and decoded again, and the 120 by 90
    // picture must still give back the exact index.
    QVERIFY(picture.loadFromData(encodeJpeg(paintThumbnail(index)), "JPG"));
    QCOMPARE(picture.size(), QSize(120, 90));
    QCOMPARE(readThumbnailIndex(picture), index);
    // Squeezing the width to 100 while keeping the height must not change the index that is read
    // back.
    QCOMPARE(readThumbnailIndex(picture.scaled(100, 90)), index);
    // The background carries the colour of the index.
    const QColor seen = picture.pixelColor(4, 4);
    const QColor wanted = thumbnailColour(index);
    // A per-channel difference under 16 allows for JPEG loss in the background colour.
    QVERIFY(qAbs(seen.red() - wanted.red()) < 16 && qAbs(seen.green() - wanted.green()) < 16
            && qAbs(seen.blue() - wanted.blue()) < 16);
}

void StandinUnits::flvFileStructure()
{
    const int frames = 6;
    // The last argument acts as a frame rate: with 6 frames the last timestamp is 5 * 1000 / 12 =
    // 416 ms.
    const QByteArray flv = makeFlv(QColor(10, 200, 30), frames, 12);
    // The 9-byte header holds the signature, version 1, the flags byte, and the header length 9.
    QCOMPARE(flv.left(9), QByteArray("FLV\x01\x01\x00\x00\x00\x09", 9));
    QCOMPARE(bigEndian(flv, 9, 4), 0u);

    // Tags start at 13: the 9-byte header plus the 4-byte zero size that precedes the first tag.
    qsizetype at = 13;
    QList<quint8> types;
    QList<quint32> times;
    while (at < flv.size()) {
        // Each tag opens with an 11-byte header: type, 3-byte data size, 3-byte timestamp, one
        // extended timestamp byte, and a 3-byte stream id.
        QVERIFY(at + 11 <= flv.size());
        const quint8 type = quint8(flv.at(at));
        const quint32 size = bigEndian(flv, at + 1, 3);
        // Byte at + 7 supplies bits 24 to 31 above the 3-byte timestamp.
        const quint32 time = bigEndian(flv, at + 4, 3) | (quint32(quint8(flv.at(at + 7))) << 24);
        QCOMPARE(bigEndian(flv, at + 8, 3), 0u); // stream id
        QVERIFY(at + 11 + size + 4 <= quint32(flv.size()));
        // Each tag's trailing size counts its own header plus its data, so a tag with 20 data
        // bytes is followed by the value 31.
        QCOMPARE(bigEndian(flv, at + 11 + size, 4), 11 + size); // previous tag size
        if (type == 18)
            QVERIFY(flv.mid(at + 11, size).contains("onMetaData"));
        if (type == 9)
            QCOMPARE(quint8(flv.at(at + 11)), quint8(0x12)); // key frame, Sorenson H.263
        types << type;
        times << time;
        // The loop steps over the header, the data, and the trailing 4-byte size to reach the next
        // tag.
        at += 11 + size + 4;
    }
    // The walk must land exactly on the end of the file, so no stray bytes follow the last tag.
    QCOMPARE(at, flv.size());
    // There is exactly one script-data tag, it comes first, and the video tags number exactly the
    // requested frames.
    QCOMPARE(types.count(18), 1);
    QCOMPARE(types.first(), quint8(18));
    QCOMPARE(types.count(9), frames);
    QCOMPARE(times.last(), quint32((frames - 1) * 1000 / 12));
}

QTEST_GUILESS_MAIN(StandinUnits)
#include "tst_standin_units.moc"
