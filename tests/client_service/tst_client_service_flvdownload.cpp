/*
 * Checks two pure helpers against data tables, with no window. flvTarget turns a chosen path into
 * the local file and its folder: ".flv" is added only when the name after the last slash has no
 * point, and the folder is everything up to and including that slash. downloadValue takes the
 * value after the first "&t=" of a redirect location, which then feeds ServiceUrls::videoFile to
 * form the get_video address.
 */
#include "client/service/flvdownload.h"
#include "client/service/serviceurls.h"

#include <QTest>

using namespace client::service;

// Where a video download goes and which value it carries, without a window.
class TestFlvDownload : public QObject
{
    Q_OBJECT

private slots:
    void target_data();
    void target();
    void value_data();
    void value();
};

void TestFlvDownload::target_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("localFile");
    QTest::addColumn<QString>("localFolder");

    QTest::newRow("no point: suffix added") << "/v/clip" << "/v/clip.flv" << "/v/";
    QTest::newRow("own extension kept") << "/v/clip.mp4" << "/v/clip.mp4" << "/v/";
    QTest::newRow("point in a folder: no suffix") << "/v/my.videos/clip" << "/v/my.videos/clip" << "/v/my.videos/";
    QTest::newRow("trailing point kept") << "/v/clip." << "/v/clip." << "/v/";
    QTest::newRow("hidden folder: no suffix") << "/home/jo/.local/clip" << "/home/jo/.local/clip" << "/home/jo/.local/";
    // Blanks, quotes, ampersands and non-ASCII letters pass through untouched; only the suffix
    // rule applies.
    QTest::newRow("blanks, quotes, & and other letters")
        << "/tmp/a b/\"Ça & ğü\"" << "/tmp/a b/\"Ça & ğü\".flv" << "/tmp/a b/";
    QTest::newRow("no folder") << "clip" << "clip.flv" << "";
}

void TestFlvDownload::target()
{
    QFETCH(QString, chosen);
    const FlvTarget t = flvTarget(chosen);
    QTEST(t.localFile, "localFile");
    QTEST(t.localFolder, "localFolder");
}

void TestFlvDownload::value_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("url"); // the download address for video X on host H

    // The value runs from after "&t=" to the end of the location, so later keys, and even a second
    // t, stay part of it.
    const QString p = "http://H/p.swf?video_id=X";
    QTest::newRow("value at the end") << p + "&t=ABC" << true << "ABC" << "http://H/get_video?video_id=X&t=ABC";
    QTest::newRow("later keys stay in it")
        << p + "&t=ABC&x=1" << true << "ABC&x=1" << "http://H/get_video?video_id=X&t=ABC&x=1";
    QTest::newRow("empty value") << p + "&t=" << true << "" << "http://H/get_video?video_id=X&t=";
    QTest::newRow("the first of two") << p + "&t=A&t=B" << true << "A&t=B" << "http://H/get_video?video_id=X&t=A&t=B";
    // The key is matched case by case and must follow an ampersand, so "?t=" at the start of the
    // query is not found.
    QTest::newRow("capital T is another key") << p + "&T=ABC" << false << "" << "";
    QTest::newRow("first key is no &t=") << "http://H/p.swf?t=ABC" << false << "" << "";
    QTest::newRow("no redirect happened") << "http://H/v/X" << false << "" << "";
    QTest::newRow("no address") << "" << false << "" << "";
}

void TestFlvDownload::value()
{
    QFETCH(QString, location);
    QFETCH(bool, found);
    const auto value = downloadValue(location);
    QCOMPARE(value.has_value(), found);
    // When nothing is found, the value and url columns are left empty and go unchecked.
    if (!found)
        return;
    QTEST(*value, "value");
    // Only the first setting, the host "H", shows up in the expected address.
    const ServiceUrls urls(ClientSettings{"H", "F", "S", "ABCDEFGHIJ1"});
    QTEST(urls.videoFile("X", *value), "url");
}

QTEST_GUILESS_MAIN(TestFlvDownload)
#include "tst_client_service_flvdownload.moc"
