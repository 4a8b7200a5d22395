// The downloader's pure parts: the Content-Range reader, the split into ranges and the gzip decoder.

#include "platform/net/download/contentrange.h"
#include "platform/net/download/gunzipfile.h"
#include "platform/net/download/rangeplan.h"
#include "tests/support/testfiles.h"

#include <QTemporaryDir>
#include <QTest>

#include <zlib.h>

#include <cstring>

using namespace platform::net::download;

namespace {

// Wraps the input in a gzip member by one deflate call: windowBits 15 + 16 asks zlib for the gzip
// header and trailer, and deflateBound sizes the buffer so that Z_FINISH can end the stream in one
// pass.
QByteArray gzip(const QByteArray &plain)
{
    z_stream stream;
    std::memset(&stream, 0, sizeof stream);
    deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&stream, uLong(plain.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(plain.constData()));
    stream.avail_in = uInt(plain.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    // Trims the buffer to the bytes deflate actually wrote, so that decoders see no trailing
    // garbage.
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// Yields the same bytes on every call for a given size, because the generator's seed is fixed, so
// the expected outputs are reproducible.
QByteArray sample(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 x = 12345;
    for (char &b : bytes) {
        x = x * 1103515245 + 12345;
        // Only the seven letters 'a' to 'g' occur, so the data compresses to a modest ratio,
        // unlike the zeros used for the bomb rows.
        b = char((x >> 16) % 7 + 'a'); // compressible, not uniform
    }
    return bytes;
}

} // namespace

class TestDownloadUnits : public QObject
{
    Q_OBJECT

private slots:
    void contentRange_data();
    void contentRange();
    void planCoversTheBody_data();
    void planCoversTheBody();
    void gunzip_data();
    void gunzip();
    void gunzipStops();
    void gunzipBoundsTheDecodedSize_data();
    void gunzipBoundsTheDecodedSize();
};

void TestDownloadUnits::contentRange_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("first");
    QTest::addColumn<qint64>("last");
    QTest::addColumn<qint64>("total");

    // Invalid rows carry zeros for first, last and total; they are never read, since contentRange
    // returns once validity is compared.
    QTest::newRow("whole") << QByteArray("bytes 0-99/100") << true << 0LL << 99LL << 100LL;
    QTest::newRow("middle, blanks") << QByteArray("  bytes 10-19/100 ") << true << 10LL << 19LL << 100LL;
    // An unknown total ('*') is reported as -1, and an unsatisfiable range reports -1 for first
    // and last.
    QTest::newRow("unknown total") << QByteArray("bytes 0-9/*") << true << 0LL << 9LL << -1LL;
    QTest::newRow("unsatisfiable") << QByteArray("bytes */0") << true << -1LL << -1LL << 0LL;
    // The positions need more than 32 bits, which checks that the parser reads them as 64-bit
    // numbers.
    QTest::newRow("large") << QByteArray("bytes 0-5368709119/5368709120") << true << 0LL << 5368709119LL
                           << 5368709120LL;
    QTest::newRow("last past total") << QByteArray("bytes 0-100/100") << false << 0LL << 0LL << 0LL;
    QTest::newRow("last before first") << QByteArray("bytes 9-3/100") << false << 0LL << 0LL << 0LL;
    QTest::newRow("no unit") << QByteArray("0-9/100") << false << 0LL << 0LL << 0LL;
    QTest::newRow("other unit") << QByteArray("items 0-9/100") << false << 0LL << 0LL << 0LL;
    QTest::newRow("negative") << QByteArray("bytes -1-9/100") << false << 0LL << 0LL << 0LL;
    QTest::newRow("nothing known") << QByteArray("bytes */*") << false << 0LL << 0LL << 0LL;
    QTest::newRow("too many digits") << QByteArray("bytes 0-1/9999999999999999999") << false << 0LL << 0LL << 0LL;
    QTest::newRow("absent") << QByteArray() << false << 0LL << 0LL << 0LL;
}

void TestDownloadUnits::contentRange()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, valid);
    const auto range = parseContentRange(value);
    QCOMPARE(range.has_value(), valid);
    if (!valid)
        return;
    QTEST(range->first, "first");
    QTEST(range->last, "last");
    QTEST(range->total, "total");
}

void TestDownloadUnits::planCoversTheBody_data()
{
    QTest::addColumn<qint64>("total");
    QTest::addColumn<int>("parts");
    QTest::addColumn<QList<ByteRange>>("expected");

    const qint64 K = 1024;
    // Ranges are half-open and adjacent: each end is the next begin, and the last end is the
    // total.
    QTest::newRow("two halves") << 1024 * K << 2 << QList<ByteRange>{{0, 512 * K}, {512 * K, 1024 * K}};
    // 1000 KiB + 7 split in two is about 500 KiB, which rounds down to the 64 KiB step 7 × 64 KiB
    // = 448 KiB.
    QTest::newRow("odd size, boundary on a 64 KiB step")
        << 1000 * K + 7 << 2 << QList<ByteRange>{{0, 448 * K}, {448 * K, 1000 * K + 7}};
    // Halves of 150 KiB would fall under the 256 KiB minimum, so the body stays one range.
    QTest::newRow("too small to split") << 300 * K << 2 << QList<ByteRange>{{0, 300 * K}};
    QTest::newRow("one thread") << 4096 * K << 1 << QList<ByteRange>{{0, 4096 * K}};
    QTest::newRow("three parts") << 3 * 1024 * K << 3
                                 << QList<ByteRange>{{0, 1024 * K}, {1024 * K, 2048 * K}, {2048 * K, 3072 * K}};
    // 600 KiB holds two 256 KiB parts at most, so four threads get two ranges; the 300 KiB
    // midpoint steps down to 256 KiB.
    QTest::newRow("fewer parts than threads when small")
        << 600 * K << 4 << QList<ByteRange>{{0, 256 * K}, {256 * K, 600 * K}};
    // Even an empty body gets one range, {0, 0}, rather than an empty list.
    QTest::newRow("empty") << 0LL << 2 << QList<ByteRange>{{0, 0}};
}

void TestDownloadUnits::planCoversTheBody()
{
    QFETCH(qint64, total);
    QFETCH(int, parts);
    QFETCH(QList<ByteRange>, expected);
    // Plans with a 256 KiB minimum part and a 64 KiB step, the values the rows above are computed
    // from.
    const QList<ByteRange> plan = planRanges(total, parts, 256 * 1024, 64 * 1024);
    QCOMPARE(plan, expected);
}

void TestDownloadUnits::gunzip_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("decoded");

    const QByteArray plain = sample(300000);
    const QByteArray encoded = gzip(plain);
    QByteArray damaged = encoded;
    // Flips several bits of a byte mid-stream so that the compressed data itself is corrupt.
    damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x55);
    QByteArray badCrc = encoded;
    // The gzip trailer ends with a CRC-32 followed by a 4-byte size, so size − 6 lands inside the
    // CRC; the data decodes but the check fails.
    badCrc[badCrc.size() - 6] = char(badCrc[badCrc.size() - 6] ^ 1);

    QTest::newRow("one member") << encoded << true << plain;
    // Concatenated gzip members must decode to the concatenation of their contents.
    QTest::newRow("two members") << encoded + gzip("tail") << true << plain + "tail";
    QTest::newRow("empty content") << gzip({}) << true << QByteArray();
    QTest::newRow("ends early") << encoded.left(encoded.size() / 2) << false << QByteArray();
    // Cutting 4 bytes removes exactly the trailing size field.
    QTest::newRow("trailer missing") << encoded.chopped(4) << false << QByteArray();
    QTest::newRow("damaged") << damaged << false << QByteArray();
    QTest::newRow("wrong check value") << badCrc << false << QByteArray();
    QTest::newRow("not gzip at all") << QByteArray("<html>error page</html>") << false << QByteArray();
    QTest::newRow("no data") << QByteArray() << false << QByteArray();
}

void TestDownloadUnits::gunzip()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, ok);
    QTemporaryDir folder;
    const QString path = folder.filePath("body.gz");
    QVERIFY(testsupport::writeFile(path, file));

    QByteArray out;
    int biggestBlock = 0;
    // The flag is never raised here, so decoding ends only by finishing or failing.
    const std::atomic<bool> stop = false;
    const GunzipResult result = gunzipFile(path, 4096, [&](const char *bytes, qint64 length) {
        out.append(bytes, length);
        biggestBlock = qMax(biggestBlock, int(length));
        return true;
    }, stop);
    QCOMPARE(result.outcome == GunzipResult::Outcome::Done, ok);
    QCOMPARE(result.errorText.isEmpty(), ok);
    // The block size passed to gunzipFile caps each chunk handed to the callback, whatever the
    // outcome.
    QVERIFY(biggestBlock <= 4096);
    if (ok)
        QTEST(out, "decoded");
}

void TestDownloadUnits::gunzipStops()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("body.gz");
    QVERIFY(testsupport::writeFile(path, gzip(sample(200000))));
    std::atomic<bool> stop = false;
    int blocks = 0;
    const GunzipResult result = gunzipFile(path, 1000, [&](const char *, qint64) {
        // Raising the flag inside the third callback must stop decoding before a fourth block is
        // handed on.
        if (++blocks == 3)
            stop = true;
        return true;
    }, stop);
    QVERIFY(result.outcome == GunzipResult::Outcome::Stopped);
    QCOMPARE(blocks, 3);

    stop = false;
    // A callback that returns false counts as a failure, not as a stop.
    const GunzipResult refused = gunzipFile(path, 1000, [](const char *, qint64) { return false; }, stop);
    QVERIFY(refused.outcome == GunzipResult::Outcome::Failed);
}

void TestDownloadUnits::gunzipBoundsTheDecodedSize_data()
{
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<bool>("ok");

    // 16 MiB of zeros compresses to a tiny file, so its decoded size far exceeds any ratio bound.
    const QByteArray zeros(16 * 1024 * 1024, '\0');
    QTest::newRow("a bomb") << zeros << false;
    QTest::newRow("just over the floor") << zeros.left(decodedFloorBytes + 512 * 1024) << false;
    // A body of exactly decodedFloorBytes succeeds whatever its ratio, because the floor allows
    // it.
    QTest::newRow("within the floor") << zeros.left(decodedFloorBytes) << true;
    // Seven-letter text compresses far less than the ratio in the expected error text, so 8 MiB of
    // it decodes whole.
    QTest::newRow("text that compresses well") << sample(8 * 1024 * 1024) << true;
}

// Decoding ends once the decoded bytes pass the bound, and the bytes handed on never pass it.
void TestDownloadUnits::gunzipBoundsTheDecodedSize()
{
    QFETCH(QByteArray, plain);
    QFETCH(bool, ok);
    QTemporaryDir folder;
    const QString path = folder.filePath("body.gz");
    const QByteArray encoded = gzip(plain);
    QVERIFY(testsupport::writeFile(path, encoded));

    qint64 handedOn = 0;
    const std::atomic<bool> stop = false;
    const GunzipResult result = gunzipFile(path, 256 * 1024, [&](const char *, qint64 length) {
        handedOn += length;
        return true;
    }, stop);
    QCOMPARE(result.outcome == GunzipResult::Outcome::Done, ok);
    if (ok) {
        // On success, every decoded byte reaches the callback.
        QCOMPARE(handedOn, plain.size());
        return;
    }
    qInfo("%lld bytes encoded, %lld decoded: %lld handed on before it failed", qint64(encoded.size()),
          qint64(plain.size()), handedOn);
    QCOMPARE(result.errorText, QStringLiteral("The compressed file decodes to more than 20 times its size"));
    // The bytes handed on stay under the larger of the fixed floor and the ratio times the encoded
    // size, even though decoding failed.
    QVERIFY2(handedOn <= qMax(decodedFloorBytes, maxDecodedRatio * encoded.size()), qPrintable(QString::number(handedOn)));
}

// Qt Test runs the private slots in declaration order and feeds each _data slot's rows to the slot
// of the same name.
QTEST_MAIN(TestDownloadUnits)
#include "tst_platform_download_units.moc"
