// The stand-in's small FLV files play: a media player decodes their frames in their colour and reaches the end.

#include "standin/flvfile.h"
#include "tests/support/testfiles.h"

#include <QMediaPlayer>
#include <QTemporaryDir>
#include <QVideoFrame>
#include <QVideoSink>
#include <QtTest>

class StandinPlayback : public QObject
{
    Q_OBJECT

private slots:
    void playsToTheEndInItsColour_data();
    void playsToTheEndInItsColour();
};

void StandinPlayback::playsToTheEndInItsColour_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::newRow("red") << QColor(200, 60, 40);
    QTest::newRow("grey, the coded middle value") << QColor(128, 128, 128);
    QTest::newRow("near white") << QColor(250, 250, 240);
}

void StandinPlayback::playsToTheEndInItsColour()
{
    QFETCH(QColor, colour);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString clip = folder.filePath(QStringLiteral("clip.flv"));
    QVERIFY(testsupport::writeFile(clip, standin::makeFlv(colour, 4, 10)));

    // What the sink shows is kept in variables that outlive the player and the sink: the sink, when it is
    // destroyed, detaches from the player, which stops its pipeline and hands the sink one last, empty frame.
    QColor seen;
    int frames = 0;
    QMediaPlayer player;
    QVideoSink sink;
    player.setVideoOutput(&sink);
    connect(&sink, &QVideoSink::videoFrameChanged, this, [&](const QVideoFrame &frame) {
        const QImage image = frame.toImage();
        if (!image.isNull() && !seen.isValid())
            seen = image.pixelColor(image.width() / 2, image.height() / 2);
        ++frames;
    });
    player.setSource(QUrl::fromLocalFile(clip));
    player.play();
    QTRY_COMPARE_WITH_TIMEOUT(player.mediaStatus(), QMediaPlayer::EndOfMedia, 20000);
    QCOMPARE(player.error(), QMediaPlayer::NoError);
    QVERIFY(frames > 0);
    QVERIFY(seen.isValid());
    QVERIFY2(qAbs(seen.red() - colour.red()) <= 6 && qAbs(seen.green() - colour.green()) <= 6
                 && qAbs(seen.blue() - colour.blue()) <= 6,
             qPrintable(seen.name()));
}

QTEST_MAIN(StandinPlayback)
#include "tst_standin_playback.moc"
