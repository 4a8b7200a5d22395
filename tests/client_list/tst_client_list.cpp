/*
 * Tests result-list code. It checks how Vekle fills list items from video records, converts upload
 * times and ties items to rows. It checks the date conversion, the thumbnail file names and the
 * length-prefixed stream blocks, which are a 4-byte little-endian length followed by the payload,
 * a BMP for pictures. It also checks how drawItemThumbnail chooses between an item's cache block,
 * a temp JPEG file and a row image, and what it keeps for later draws. initTestCase sets a
 * far-east time zone and fixed locale formats, held in m_formats for every test. CrampedDevice
 * makes writes fall short, and failureOf turns a thrown Failure into its message so failing calls
 * can be compared.
 */
#include "tests/client_list/picturefiles.h"

#include "client/list/cacheblock.h"
#include "client/list/listslots.h"
#include "client/list/resultlist.h"
#include "client/list/thumbnaildraw.h"
#include "client/service/thumbnailfile.h"
#include "client/service/unixtime.h"
#include "client/list/vekle.h"
#include "platform/core/failure.h"
#include "platform/text/localeformats.h"
#include "platform/ui/listview/listview.h"
#include "platform/ui/loop/screencursor.h"

#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QtEndian>

#include <optional>

using namespace client;
using namespace client::list;
using namespace client::service;

Q_DECLARE_METATYPE(Video)

namespace {

// Encodes a length the way blocks store it, for example le32(3) gives bytes 03 00 00 00.
QByteArray le32(qint32 value)
{
    const qint32 le = qToLittleEndian(value);
    return QByteArray(reinterpret_cast<const char *>(&le), 4);
}

// Takes at most `room` bytes, then refuses.
class CrampedDevice : public QIODevice
{
public:
    // Opens itself write-only at construction, so every write goes straight to writeData.
    explicit CrampedDevice(qint64 room) : m_room(room) { open(QIODevice::WriteOnly); }

protected:
    // Reading always fails; only writes are exercised.
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 size) override
    {
        // With room 10, a block of "content" first writes its 4-byte length (room drops to 6),
        // then only 6 of its 7 bytes, so the write comes out one byte short.
        const qint64 taken = qMin(size, m_room);
        m_room -= taken;
        return taken;
    }

private:
    qint64 m_room;
};

QImage twoColourPicture()
{
    // Left half red, right half blue, twice as wide as high: the thumbnail stretches it to 100 x 90.
    QImage picture(200, 100, QImage::Format_RGB32);
    // The right half keeps this blue; the left 100 columns are painted red over it.
    picture.fill(Qt::blue);
    QPainter(&picture).fillRect(0, 0, 100, 100, Qt::red);
    return picture;
}

// Returns the message of a platform Failure thrown by the action, or an empty string when none is
// thrown; other exceptions are not caught.
QString failureOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const platform::core::Failure &failure) {
        return failure.message();
    }
    return {};
}

// Every field holds a distinct marker so its slot can be traced. The "0" upload time gives the
// epoch date in fullSlots, and "7" is the last slot.
const Video kFull{QStringLiteral("title"),  QStringLiteral("views"),  QStringLiteral("ravg"),
                  QStringLiteral("rcount"), QStringLiteral("secs"),   QStringLiteral("author"),
                  QStringLiteral("id"),     QStringLiteral("desc"),   QStringLiteral("0"),
                  QStringLiteral("ccount"), QStringLiteral("tags"),   QStringLiteral("url"),
                  QStringLiteral("thumb"),  QStringLiteral("embed"),  QStringLiteral("7")};

Video withUpload(const QString &uploadTime)
{
    // A copy of the full record that differs only in its upload time.
    Video v = kFull;
    v.upload_time = uploadTime;
    return v;
}

// The slots Vekle should fill for the full record, with the given date.
QStringList fullSlots(const QString &date)
{
    // Slot order differs from the Video field order: the date sits at slot 5, and the id moves to
    // slot 12 after the url and thumb.
    return {QStringLiteral("title"), QStringLiteral("views"),  QStringLiteral("ravg"),   QStringLiteral("rcount"),
            QStringLiteral("secs"),  date,                     QStringLiteral("author"), QStringLiteral("tags"),
            QStringLiteral("ccount"), QStringLiteral("desc"),  QStringLiteral("url"),    QStringLiteral("thumb"),
            QStringLiteral("id"),    QStringLiteral("embed"),  QStringLiteral("7")};
}

} // namespace

class TestClientList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void vekle_data();
    void vekle();
    void vekleTiesTheItemBeforeItPaints();

    void unixToDateTime_data();
    void unixToDateTime();

    void thumbnailFileName();

    void blockRoundTrip();
    void blockHeaderFields();
    void blockWithoutPicture();
    void readBlockWithoutPicture_data();
    void readBlockWithoutPicture();
    void readBlockKeepsTargetPosition();
    void shortSourceFails_data();
    void shortSourceFails();
    void writeBlockTakesWholeSource();
    void crampedTargetFails_data();
    void crampedTargetFails();
    void loadConsumesTheBlockEitherWay();
    void pictureOfBlock_data();
    void pictureOfBlock();

    void thumbnailDraw_data();
    void thumbnailDraw();
    void cachedThumbnailDrawsWithThumbnailsOff();
    void drawShowsTheCurrentBlock();
    void brokenCacheFailsTheDraw();

private:
    // Keeps the scoped locale formats alive from initTestCase until the test object is destroyed.
    std::optional<platform::text::ScopedLocaleFormats> m_formats;
};

void TestClientList::initTestCase()
{
    // A zone fourteen hours east of UTC: any local-time slip moves the dates below.
    qputenv("TZ", "Pacific/Kiritimati");
    // Only these three formats are set. The short date makes expected dates read like
    // "1970-01-01".
    platform::text::LocaleFormats formats;
    formats.shortDate = QStringLiteral("yyyy-MM-dd");
    formats.longTime = QStringLiteral("HH:mm:ss");
    formats.timeSeparator = QStringLiteral(":");
    m_formats.emplace(formats);
}

void TestClientList::vekle_data()
{
    QTest::addColumn<Video>("video");
    QTest::addColumn<bool>("adds");
    QTest::addColumn<QStringList>("expectedSlots");
    QTest::addColumn<int>("imageIndex");
    QTest::addColumn<QString>("failure");

    Video emptyId = kFull;
    emptyId.id.clear();
    // An empty id adds no item and raises no failure.
    QTest::newRow("empty id adds nothing") << emptyId << false << QStringList() << -1 << QString();

    Video onlyId;
    onlyId.id = QStringLiteral("abc12345678");
    // Fifteen empty slots with only the id filled: a record with nothing else still yields a
    // full-width item with image index 0.
    QStringList onlyIdSlots(15);
    onlyIdSlots[SlotVideoId] = onlyId.id;
    QTest::newRow("only an id") << onlyId << true << onlyIdSlots << 0 << QString();

    QTest::newRow("full record") << kFull << true << fullSlots("1970-01-01") << 0 << QString();
    QTest::newRow("no upload time") << withUpload("") << true << fullSlots("") << 0 << QString();
    // One day before the epoch still shows 1969-12-31 despite the +14 hour zone, so the date is
    // taken in UTC.
    QTest::newRow("day before the epoch") << withUpload("-86400") << true << fullSlots("1969-12-31") << 0 << QString();
    // 86399 is 23:59:59 UTC on the first day, already the next day in the local zone, and the
    // expected date stays 1970-01-01.
    QTest::newRow("last second of the first day") << withUpload("86399") << true << fullSlots("1970-01-01") << 0
                                                  << QString();
    // 2147483647, the largest qint32, falls on 2038-01-19.
    QTest::newRow("largest") << withUpload("2147483647") << true << fullSlots("2038-01-19") << 0 << QString();

    // A bad upload time leaves the item as far as it was filled.
    QStringList half(15);
    // These are the slots Vekle has filled before it parses the upload time; everything from the
    // date on stays empty.
    for (int slot : {SlotTitle, SlotViews, SlotRating, SlotRateCount, SlotLength, SlotAuthor, SlotVideoId,
                     SlotDescription})
        half[slot] = fullSlots("")[slot];
    QTest::newRow("not a number") << withUpload("abc") << true << half << -1
                                  << QStringLiteral("'abc' is not a valid integer value");
    // One past the largest qint32 is rejected like text, with the same message form.
    QTest::newRow("beyond 32 bits") << withUpload("2147483648") << true << half << -1
                                    << QStringLiteral("'2147483648' is not a valid integer value");
}

void TestClientList::vekle()
{
    QFETCH(Video, video);
    QFETCH(bool, adds);
    QFETCH(QStringList, expectedSlots);
    QFETCH(int, imageIndex);
    QFETCH(QString, failure);

    platform::ui::listview::ListView lv;
    configureResultList(lv);
    // An item already in the list shows that Vekle appends after it and leaves it untouched.
    const int earlier = lv.add();
    lv.setSlot(earlier, 0, QStringLiteral("earlier"));

    {
        // The failure is caught here so the state of the list after a failed Vekle can still be
        // checked.
        const QString failed = failureOf([&] { Vekle(lv, video); });
        QCOMPARE(failed, failure);
    }
    // The list's update has ended even when Vekle threw part way through.
    QVERIFY(!lv.isUpdating());
    QCOMPARE(lv.count(), adds ? 2 : 1);
    QCOMPARE(lv.caption(0), QStringLiteral("earlier"));
    if (!adds)
        return;
    for (int slot = 0; slot < 15; ++slot)
        QCOMPARE(lv.slot(1, slot), expectedSlots[slot]);
    QCOMPARE(lv.caption(1), expectedSlots[0]);
    QCOMPARE(lv.imageIndex(1), imageIndex);
    // A freshly added item has neither a cache block nor a row tie.
    QVERIFY(!lv.cache(1));
    QVERIFY(!lv.rowTie(1));
    QCOMPARE(lv.columns().size(), 15);
}

void TestClientList::vekleTiesTheItemBeforeItPaints()
{
    platform::ui::listview::ListView lv;
    configureResultList(lv);
    std::vector<std::optional<quint64>> tiesSeen;
    // Records the row tie the item has at each thumbnail paint.
    lv.setThumbnailDrawHandler([&](int item, QPainter &, const QRect &, bool &) {
        tiesSeen.push_back(lv.rowTie(item));
    });
    lv.show();
    QVERIFY(QTest::qWaitForWindowExposed(&lv));
    // The third argument is the row tie, 42, given to the new item.
    Vekle(lv, kFull, 42);
    QCOMPARE(lv.rowTie(0), std::optional<quint64>(42));
    // The paint that ends the update already sees the tie.
    QCOMPARE(tiesSeen, std::vector<std::optional<quint64>>{42});
}

void TestClientList::unixToDateTime_data()
{
    QTest::addColumn<qint32>("seconds");
    QTest::addColumn<QDateTime>("expected");
    QTest::addColumn<double>("days");   // since 1899-12-30, the way date-times are counted

    const auto utc = [](int y, int mo, int d, int h, int mi, int s) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc());
    };
    // 25569 is the day count from 1899-12-30 to 1970-01-01.
    QTest::newRow("epoch") << 0 << utc(1970, 1, 1, 0, 0, 0) << 25569.0;
    QTest::newRow("a day") << 86400 << utc(1970, 1, 2, 0, 0, 0) << 25570.0;
    QTest::newRow("a day before") << -86400 << utc(1969, 12, 31, 0, 0, 0) << 25568.0;
    QTest::newRow("noon") << 43200 << utc(1970, 1, 1, 12, 0, 0) << 25569.5;
    // 2147483647 s is 24855 days plus 11647 s, that is 03:14:07 on 2038-01-19.
    QTest::newRow("largest") << std::numeric_limits<qint32>::max() << utc(2038, 1, 19, 3, 14, 7)
                             << 25569.0 + 2147483647.0 / 86400.0;
    // The smallest qint32, -2147483648 s, lands on 1901-12-13 at 20:45:52 UTC.
    QTest::newRow("smallest") << std::numeric_limits<qint32>::min() << utc(1901, 12, 13, 20, 45, 52)
                              << 25569.0 - 2147483648.0 / 86400.0;
}

void TestClientList::unixToDateTime()
{
    QFETCH(qint32, seconds);
    QFETCH(QDateTime, expected);
    QFETCH(double, days);
    const QDateTime value = UnixToDateTime(seconds);
    QCOMPARE(value, expected);
    // Read back without any time zone, the wall-clock fields are the UTC ones.
    QCOMPARE(value.date(), expected.date());
    QCOMPARE(value.time(), expected.time());
    // Recounts the value as fractional days from 1899-12-30, for example noon on the epoch day
    // gives 25569.5, within a 1e-8 tolerance.
    const double counted = QDate(1899, 12, 30).daysTo(value.date()) + value.time().msecsSinceStartOfDay() / 86400000.0;
    QVERIFY(qAbs(counted - days) < 1e-8);
}

void TestClientList::thumbnailFileName()
{
    // The number is put between appPath + "Temp/" and ".jpg"; appPath already ends with a slash.
    QCOMPARE(::thumbnailFileName(QStringLiteral("/opt/k/"), QStringLiteral("12")), QStringLiteral("/opt/k/Temp/12.jpg"));
    // Favorites and history items have no running number.
    QCOMPARE(::thumbnailFileName(QStringLiteral("/opt/k/"), QString()), QStringLiteral("/opt/k/Temp/.jpg"));
}

void TestClientList::blockRoundTrip()
{
    QImage picture = thumbnailBitmap(twoColourPicture());
    // Distinct corner pixels catch flipped rows or swapped channels that a two-colour picture
    // alone would hide.
    picture.setPixelColor(0, 0, QColor(1, 2, 3));
    picture.setPixelColor(99, 89, QColor(250, 251, 252));
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    SaveGraphicBlock(stream, &picture);
    // A block without a picture is written between two picture blocks to check that reading stays
    // aligned across it.
    SaveGraphicBlock(stream, nullptr);
    SaveGraphicBlock(stream, &picture);

    stream.seek(0);
    QImage loaded;
    QVERIFY(LoadGraphicBlock(stream, &loaded));
    QCOMPARE(loaded.size(), QSize(100, 90));
    // Compared as RGB32 because the loaded picture's format need not match the saved one.
    QCOMPARE(loaded.convertToFormat(QImage::Format_RGB32), picture);
    // The empty block is read and reports false; the stream moves on to the third block.
    QVERIFY(!LoadGraphicBlock(stream, &loaded));
    QImage again;
    QVERIFY(LoadGraphicBlock(stream, &again));
    QCOMPARE(again.convertToFormat(QImage::Format_RGB32), picture);
    QVERIFY(stream.atEnd());
}

void TestClientList::blockHeaderFields()
{
    const QImage picture = thumbnailBitmap(twoColourPicture());
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    SaveGraphicBlock(stream, &picture);
    const QByteArray block = stream.data();
    // The first four bytes, little-endian, give the size of the rest of the block.
    const qint32 n = qFromLittleEndian<qint32>(block.constData());
    QCOMPARE(qint64(n), block.size() - 4);
    const QByteArray bmp = block.mid(4);
    QCOMPARE(bmp.left(2), QByteArray("BM"));
    // These are BMP header fields: the file size at offset 2, the width at 18 and the height at
    // 22. The height is compared by absolute value because it is negative when rows are stored
    // top-down.
    QCOMPARE(qFromLittleEndian<quint32>(bmp.constData() + 2), quint32(n));   // the file's own size
    QCOMPARE(qFromLittleEndian<qint32>(bmp.constData() + 18), 100);          // width
    QCOMPARE(qAbs(qFromLittleEndian<qint32>(bmp.constData() + 22)), 90);     // height
}

void TestClientList::blockWithoutPicture()
{
    // Both a null pointer and a null QImage are tried; owner deletes the heap image and ignores
    // the null pointer.
    for (const QImage *graphic : {static_cast<const QImage *>(nullptr), static_cast<const QImage *>(new QImage)}) {
        const std::unique_ptr<const QImage> owner(graphic);
        QBuffer stream;
        stream.open(QIODevice::WriteOnly);
        SaveGraphicBlock(stream, graphic);
        // Either way, only a zero length is written.
        QCOMPARE(stream.data(), QByteArray(4, '\0'));
    }
}

void TestClientList::readBlockWithoutPicture_data()
{
    QTest::addColumn<qint32>("length");
    QTest::newRow("zero") << 0;
    QTest::newRow("minus one") << -1;
    QTest::newRow("most negative") << std::numeric_limits<qint32>::min();
}

void TestClientList::readBlockWithoutPicture()
{
    QFETCH(qint32, length);
    // A length of zero or below means no payload; the bytes "after" must stay unread.
    QByteArray bytes = le32(length) + "after";
    QBuffer source(&bytes);
    source.open(QIODevice::ReadOnly);
    QBuffer target;
    // The target is not opened; the check shows its contents are left unchanged.
    target.setData("kept");
    QVERIFY(!ReadStreamBlock(source, target));
    QCOMPARE(target.data(), QByteArray("kept"));
    // Only the length is consumed.
    QCOMPARE(source.pos(), 4);
    QImage graphic;
    source.seek(0);
    // Loading a picture from the same block also reports false, leaves the image null and consumes
    // only the length.
    QVERIFY(!LoadGraphicBlock(source, &graphic));
    QVERIFY(graphic.isNull());
    QCOMPARE(source.pos(), 4);
}

void TestClientList::readBlockKeepsTargetPosition()
{
    // The block starts at offset 2, so reading must begin at the source's current position.
    QByteArray bytes = QByteArray("xx") + le32(3) + "abc";
    QBuffer source(&bytes);
    source.open(QIODevice::ReadOnly);
    source.seek(2);
    QBuffer target;
    target.setData("0123456789");
    target.open(QIODevice::ReadWrite);
    target.seek(2);
    // The target's earlier contents are replaced wholly by the payload, and its position is back
    // at 2 afterwards.
    QVERIFY(ReadStreamBlock(source, target));
    QCOMPARE(target.data(), QByteArray("abc"));
    QCOMPARE(target.pos(), 2);
    QVERIFY(source.atEnd());
}

void TestClientList::shortSourceFails_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("half a length") << QByteArray("\x05\x00", 2);
    QTest::newRow("fewer bytes than announced") << le32(10) + "abc";
    // A length of 2147483647 with 3 bytes behind it must fail as a short read.
    QTest::newRow("huge length") << le32(std::numeric_limits<qint32>::max()) + "abc";
}

void TestClientList::shortSourceFails()
{
    QFETCH(QByteArray, bytes);
    QBuffer source(&bytes);
    source.open(QIODevice::ReadOnly);
    QBuffer target;
    {
        const QString failed = failureOf([&] { ReadStreamBlock(source, target); });
        // The row and the picture readers both throw the same message for a short source.
        QCOMPARE(failed, QStringLiteral("Stream read error"));
    }
    source.seek(0);
    QImage graphic;
    {
        const QString failed = failureOf([&] { LoadGraphicBlock(source, &graphic); });
        QCOMPARE(failed, QStringLiteral("Stream read error"));
    }
}

void TestClientList::writeBlockTakesWholeSource()
{
    QBuffer source;
    source.setData("content");
    source.open(QIODevice::ReadOnly);
    // The source is left at its end, yet the block holds all of its content, so the write starts
    // from the source's beginning.
    source.seek(source.size());
    QBuffer target;
    target.open(QIODevice::WriteOnly);
    WriteStreamBlock(target, source);
    QCOMPARE(target.data(), le32(7) + "content");

    // An empty, never-opened buffer gives just a zero length.
    QBuffer empty;
    QBuffer second;
    second.open(QIODevice::WriteOnly);
    WriteStreamBlock(second, empty);
    QCOMPARE(second.data(), le32(0));
}

void TestClientList::crampedTargetFails_data()
{
    QTest::addColumn<qint64>("room");
    QTest::newRow("no room") << qint64(0);
    QTest::newRow("room for part of the length") << qint64(2);
    QTest::newRow("room for the length only") << qint64(4);
    // The block needs 4 + 7 = 11 bytes; each row leaves room for fewer, so every one throws.
    QTest::newRow("one byte short") << qint64(10);
}

void TestClientList::crampedTargetFails()
{
    QFETCH(qint64, room);
    QBuffer source;
    source.setData("content");
    CrampedDevice target(room);
    {
        const QString failed = failureOf([&] { WriteStreamBlock(target, source); });
        QCOMPARE(failed, QStringLiteral("Stream write error"));
    }
}

void TestClientList::loadConsumesTheBlockEitherWay()
{
    const QImage picture = thumbnailBitmap(twoColourPicture());
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    SaveGraphicBlock(stream, &picture);
    SaveGraphicBlock(stream, &picture);
    stream.seek(0);
    // With no image given, the block is still read and skipped, and the call reports false; the
    // next block then loads normally.
    QVERIFY(!LoadGraphicBlock(stream, nullptr));   // no graphic given: read and dropped
    QImage loaded;
    QVERIFY(LoadGraphicBlock(stream, &loaded));
    QCOMPARE(loaded.convertToFormat(QImage::Format_RGB32), picture);
    QVERIFY(stream.atEnd());

    // A block that holds no bitmap fails to load, after being read.
    QByteArray bad = le32(3) + "abc" + le32(0);
    QBuffer badStream(&bad);
    badStream.open(QIODevice::ReadOnly);
    const QString failed = failureOf([&] { LoadGraphicBlock(badStream, &loaded); });
    QVERIFY(!failed.isEmpty());
    // The failure comes after the first block's 4 + 3 = 7 bytes are read, leaving the trailing
    // zero length unread.
    QCOMPARE(badStream.pos(), 7);
}

void TestClientList::pictureOfBlock_data()
{
    QTest::addColumn<QString>("block");  // how the block was made
    QTest::addColumn<bool>("shared");    // the picture is the block's own memory

    QTest::newRow("written here") << "written" << true;
    QTest::newRow("written here, held off a word boundary") << "shifted" << false;
    QTest::newRow("a BMP of 24 bits") << "24 bits" << false;
    QTest::newRow("no picture") << "none" << false;
}

// The picture of a block is the picture written into it, whatever the block's memory or BMP; a block this program
// wrote, aligned as written, is its own picture.
void TestClientList::pictureOfBlock()
{
    QFETCH(QString, block);
    QFETCH(bool, shared);
    QImage written = thumbnailBitmap(twoColourPicture());
    written.setPixelColor(0, 0, QColor(1, 2, 3));
    written.setPixelColor(99, 89, QColor(250, 251, 252));
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    // A 24-bit BMP made by Qt and wrapped with WriteStreamBlock instead of SaveGraphicBlock.
    if (block == u"24 bits") {
        QBuffer bmp;
        bmp.open(QIODevice::WriteOnly);
        QVERIFY(written.convertToFormat(QImage::Format_RGB888).save(&bmp, "BMP"));
        WriteStreamBlock(stream, bmp);
    } else {
        SaveGraphicBlock(stream, block == u"none" ? nullptr : &written);
    }
    QByteArray bytes = stream.data();
    if (block == u"shifted") {
        bytes.prepend('x');
        // Removing the prepended byte from the front leaves the data starting one byte further on;
        // the QVERIFY confirms it is off a 4-byte boundary.
        bytes.remove(0, 1); // the same bytes, starting one byte further on
        QVERIFY(reinterpret_cast<quintptr>(bytes.constData()) % 4 != 0);
    }

    const QImage picture = PictureOfBlock(bytes);

    if (block == u"none") {
        QVERIFY(picture.isNull());
        return;
    }
    QCOMPARE(picture.convertToFormat(QImage::Format_RGB32), written);
    // Shared means the picture's pixels lie in place at byte 60 of the block's own bytes, not in a
    // copy.
    QCOMPARE(picture.constBits() == reinterpret_cast<const uchar *>(bytes.constData()) + 60, shared);
    // A shared picture holds its block: it outlives the block's other holders.
    bytes = QByteArray();
    stream.close();
    stream.setData(QByteArray());
    QCOMPARE(picture.convertToFormat(QImage::Format_RGB32), written);
}

// The draw of one item: where its thumbnail comes from, and whether a second draw, after the source
// changed to an all-green JPEG, reads it again.
void TestClientList::thumbnailDraw_data()
{
    QTest::addColumn<int>("listMode");
    QTest::addColumn<bool>("searchThumbs");
    QTest::addColumn<QString>("file");     // "jpeg", "html" or "" (no file)
    QTest::addColumn<QString>("row");      // "jpeg", "html", "empty" or "" (item tied to no row)
    QTest::addColumn<QString>("cache");    // "picture", "empty" or "" (none)
    QTest::addColumn<bool>("readsAgain");

    // As the row names pair them, list mode 0 reads the temp file, 1 a favorites row and 2 a
    // history row.
    QTest::newRow("file") << 0 << true << "jpeg" << "" << "picture" << false;
    QTest::newRow("file missing") << 0 << true << "" << "" << "" << true;
    QTest::newRow("file not a jpeg") << 0 << true << "html" << "" << "" << true;
    QTest::newRow("file, thumbnails off") << 0 << false << "jpeg" << "" << "" << false;
    QTest::newRow("file ignored for a row") << 1 << true << "jpeg" << "jpeg" << "picture" << false;
    QTest::newRow("favorites row") << 1 << true << "" << "jpeg" << "picture" << false;
    QTest::newRow("history row") << 2 << true << "" << "jpeg" << "picture" << false;
    QTest::newRow("history row, thumbnails off") << 2 << false << "" << "jpeg" << "picture" << false;
    QTest::newRow("favorites row empty") << 1 << true << "" << "empty" << "empty" << false;
    QTest::newRow("history row empty") << 2 << true << "" << "empty" << "empty" << false;
    QTest::newRow("favorites row not a jpeg") << 1 << true << "" << "html" << "" << true;
    // Mode 1 with no row tie: the file is ignored and nothing is cached or read again.
    QTest::newRow("item of no row") << 1 << true << "jpeg" << "" << "" << false;
}

void TestClientList::thumbnailDraw()
{
    QFETCH(int, listMode);
    QFETCH(bool, searchThumbs);
    QFETCH(QString, file);
    QFETCH(QString, row);
    QFETCH(QString, cache);
    QFETCH(bool, readsAgain);

    QTemporaryDir program;
    QVERIFY(program.isValid());
    QVERIFY(QDir(program.path()).mkdir(QStringLiteral("Temp")));
    const QString appPath = program.path() + u'/';
    // The item's number slot "3" makes this the file name drawItemThumbnail looks for.
    const QString fileName = appPath + QStringLiteral("Temp/3.jpg");
        const QByteArray jpeg = jpegOf(twoColourPicture());
    if (file == u"jpeg")
        writeFile(fileName, jpeg);
    else if (file == u"html")
        writeFile(fileName, kErrorPage);

    platform::ui::listview::ListView lv;
    const int item = lv.add();
    lv.setSlot(item, SlotNo, QStringLiteral("3"));
    // A row tie, 5, is set only when the row has bytes to offer, even empty ones.
    QByteArray rowBytes = row == u"jpeg" ? jpeg : row == u"html" ? kErrorPage : QByteArray();
    if (!row.isEmpty())
        lv.setRowTie(item, 5);

    int rowReads = 0;
    platform::ui::loop::ScreenCursor cursorWhileReading = platform::ui::loop::ScreenCursor::Default;
    ThumbnailSources sources;
    sources.listMode = listMode;
    sources.searchThumbs = searchThumbs;
    sources.appPath = appPath;
    // Counts row reads, notes the cursor shown during each read and fails for any tie other than
    // 5.
    sources.rowImage = [&](quint64 tie) {
        ++rowReads;
        cursorWhileReading = platform::ui::loop::screenCursor();
        if (tie != 5)
            throw platform::core::Failure(QStringLiteral("The row is no longer in the dataset"));
        return rowBytes;
    };

    QImage canvas(300, 200, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    const QRect rect(20, 30, 100, 90);
    {
        QPainter painter(&canvas);
        drawItemThumbnail(lv, item, painter, rect, sources);
    }
    // The cursor is back to default after the draw, and it showed the hourglass while a row was
    // being read.
    QCOMPARE(platform::ui::loop::screenCursor(), platform::ui::loop::ScreenCursor::Default);
    if (rowReads > 0)
        QCOMPARE(cursorWhileReading, platform::ui::loop::ScreenCursor::HourGlass);

    const std::optional<QByteArray> built = lv.cache(item);
    QCOMPARE(built.has_value(), !cache.isEmpty());
    // An empty row is cached as a block holding only a zero length.
    if (cache == u"empty")
        QCOMPARE(*built, QByteArray(4, '\0'));
    const bool picture = cache == u"picture";
    if (picture) {
        // Held at its size, and the item's picture is the block itself, not a copy beside it.
        QCOMPARE(built->capacity(), built->size());
        QCOMPARE(lv.cachePicture(item)->constBits(), reinterpret_cast<const uchar *>(built->constData()) + 60);
    }
    // Stretched over the whole 100 x 90 bitmap, drawn unscaled at the rectangle's corner.
    QCOMPARE(near(canvas.pixelColor(rect.topLeft() + QPoint(5, 85)), Qt::red), picture);
    QCOMPARE(near(canvas.pixelColor(rect.topLeft() + QPoint(95, 5)), Qt::blue), picture);
    QCOMPARE(canvas.pixelColor(rect.topLeft() + QPoint(105, 10)), QColor(Qt::white));
    QCOMPARE(canvas.pixelColor(rect.topLeft() + QPoint(5, 95)), QColor(Qt::white));
    // Without a cached picture nothing is drawn, so even the centre stays white.
    QVERIFY(picture || canvas.pixelColor(rect.center()) == QColor(Qt::white));

    // The sources change; a built cache keeps its picture, anything else is tried again.
    const int readsBefore = rowReads;
    // Both the file and the row now give all-green JPEGs for the second draw.
    writeFile(fileName, jpegOf(QColor(Qt::green)));
    rowBytes = jpegOf(QColor(Qt::green));
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        drawItemThumbnail(lv, item, painter, rect, sources);
    }
    QCOMPARE(near(canvas.pixelColor(rect.center()), Qt::green), readsAgain);
    // Row reads are compared only when a row tie exists and the mode reads rows, not the file.
    if (!row.isEmpty() && listMode != 0)
        QCOMPARE(rowReads > readsBefore, readsAgain);
    // A kept cache picture still shows the old red after the sources changed.
    QCOMPARE(near(canvas.pixelColor(rect.topLeft() + QPoint(5, 85)), Qt::red), picture);
}

void TestClientList::cachedThumbnailDrawsWithThumbnailsOff()
{
    const QImage bitmap = thumbnailBitmap(twoColourPicture());
    QBuffer block;
    block.open(QIODevice::WriteOnly);
    SaveGraphicBlock(block, &bitmap);

    platform::ui::listview::ListView lv;
    const int item = lv.add();
    // The item has only a cache block. With thumbnails off and a nonexistent path, the cache alone
    // can supply the picture.
    lv.setCache(item, block.data());
    ThumbnailSources sources;
    sources.searchThumbs = false;
    sources.appPath = QStringLiteral("/nonexistent/");
    QImage canvas(120, 100, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        drawItemThumbnail(lv, item, painter, QRect(10, 5, 100, 90), sources);
    }
    // These are the rectangle's corner (10,5) plus (5,85) and (95,5), the red and blue halves.
    QVERIFY(near(canvas.pixelColor(15, 90), Qt::red));
    QVERIFY(near(canvas.pixelColor(105, 10), Qt::blue));
}

void TestClientList::drawShowsTheCurrentBlock()
{
    // The picture read from a block is kept for later draws, but it never outlives its block.
    const auto blockOf = [](const QColor &colour) {
        QImage picture(100, 90, QImage::Format_RGB32);
        picture.fill(colour);
        QBuffer block;
        block.open(QIODevice::WriteOnly);
        SaveGraphicBlock(block, &picture);
        return block.data();
    };
    platform::ui::listview::ListView lv;
    const int item = lv.add();
    ThumbnailSources sources;
    sources.appPath = QStringLiteral("/nonexistent/");
    const auto drawnColour = [&] {
        QImage canvas(120, 100, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        drawItemThumbnail(lv, item, painter, QRect(10, 5, 100, 90), sources);
        // (60,50) lies inside the 100 x 90 rectangle drawn at (10,5).
        return canvas.pixelColor(60, 50);
    };
    lv.setCache(item, blockOf(Qt::red));
    QCOMPARE(drawnColour(), QColor(Qt::red));
    QCOMPARE(drawnColour(), QColor(Qt::red));
    // Replacing the block replaces what is drawn, so no picture from the earlier block is reused.
    lv.setCache(item, blockOf(Qt::blue));
    QCOMPARE(drawnColour(), QColor(Qt::blue));
    // A zero-length block draws nothing, on this draw and the next.
    lv.setCache(item, le32(0));
    QCOMPARE(drawnColour(), QColor(Qt::white));
    QCOMPARE(drawnColour(), QColor(Qt::white));
    QCOMPARE(platform::ui::loop::screenCursor(), platform::ui::loop::ScreenCursor::Default);
}

void TestClientList::brokenCacheFailsTheDraw()
{
    // Drawing from the cache is not guarded: its failure reaches the caller, the cursor reset all the same.
    platform::ui::listview::ListView lv;
    const int item = lv.add();
    // The block announces 50 bytes but holds only 5.
    lv.setCache(item, le32(50) + "short");
    ThumbnailSources sources;
    QImage canvas(120, 100, QImage::Format_RGB32);
    // One painter serves both draws, so the second draw runs under the same conditions after the
    // first one threw.
    QPainter painter(&canvas);
    {
        const QString failed = failureOf([&] { drawItemThumbnail(lv, item, painter, QRect(0, 0, 100, 90), sources); });
        QCOMPARE(failed, QStringLiteral("Stream read error"));
    }
    QCOMPARE(platform::ui::loop::screenCursor(), platform::ui::loop::ScreenCursor::Default);
    // Nothing is kept from a block that could not be read: every draw fails alike.
    {
        const QString failed = failureOf([&] { drawItemThumbnail(lv, item, painter, QRect(0, 0, 100, 90), sources); });
        QCOMPARE(failed, QStringLiteral("Stream read error"));
    }
}

QTEST_MAIN(TestClientList)
#include "tst_client_list.moc"
