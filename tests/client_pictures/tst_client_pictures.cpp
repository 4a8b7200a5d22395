/*
 * Checks that each glyph icon renders at the sizes the client shows it. Each pixmap must have
 * exactly the requested size, a fair share of pixels painted but not all of them, and a disabled
 * form with the same painted count but different pixels. paintedPixels counts the pixels whose
 * alpha is non-zero.
 */
#include "client/pictures/glyphs.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QTest>

using client::pictures::Glyph;

namespace {

// How many pixels of the picture are not wholly transparent.
int paintedPixels(const QPixmap &pixmap)
{
    // Converting to ARGB32 gives qAlpha a real alpha channel, whatever format the pixmap had.
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    int painted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            painted += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return painted;
}

} // namespace

class ClientPicturesTest : public QObject
{
    Q_OBJECT

private slots:
    void everyGlyphIsDrawnAtTheSizeItIsShown_data();
    void everyGlyphIsDrawnAtTheSizeItIsShown();
};

void ClientPicturesTest::everyGlyphIsDrawnAtTheSizeItIsShown_data()
{
    QTest::addColumn<Glyph>("glyph");
    QTest::newRow("Search") << Glyph::Search;
    QTest::newRow("Stop") << Glyph::Stop;
    QTest::newRow("Settings") << Glyph::Settings;
    QTest::newRow("StayOnTop") << Glyph::StayOnTop;
    QTest::newRow("Info") << Glyph::Info;
    QTest::newRow("Donate") << Glyph::Donate;
    QTest::newRow("Favorites") << Glyph::Favorites;
    QTest::newRow("OpenFile") << Glyph::OpenFile;
    QTest::newRow("History") << Glyph::History;
    QTest::newRow("UserProfile") << Glyph::UserProfile;
    QTest::newRow("AuthorInfo") << Glyph::AuthorInfo;
    QTest::newRow("AuthorVideos") << Glyph::AuthorVideos;
    QTest::newRow("TagSearch") << Glyph::TagSearch;
    QTest::newRow("Related") << Glyph::Related;
    QTest::newRow("Copy") << Glyph::Copy;
    QTest::newRow("AddFavorite") << Glyph::AddFavorite;
    QTest::newRow("Download") << Glyph::Download;
    QTest::newRow("Comments") << Glyph::Comments;
}

void ClientPicturesTest::everyGlyphIsDrawnAtTheSizeItIsShown()
{
    QFETCH(Glyph, glyph);
    const QIcon icon = client::pictures::glyph(glyph);
    QVERIFY(!icon.isNull());
    // A push button shows 16 pixels, a bar button 24; a wider than high box gets the square drawing centred.
    for (const QSize size : {QSize(16, 16), QSize(24, 24), QSize(40, 20)}) {
        const QPixmap normal = icon.pixmap(size);
        QCOMPARE(normal.size(), size);
        const int painted = paintedPixels(normal);
        // The floor uses the height squared because the drawing is a centred square: 32 pixels for
        // 16×16, and 50 for 40×20.
        QVERIFY2(painted > size.height() * size.height() / 8, "hardly anything drawn");
        // For 16×16, fewer than all 256 pixels must be painted, so the background is left
        // transparent.
        QVERIFY2(painted < size.width() * size.height(), "the picture fills its whole box, background and all");
        // A disabled button shows the same outline, greyed by the style.
        const QPixmap disabled = icon.pixmap(size, QIcon::Disabled);
        QCOMPARE(disabled.size(), size);
        // An equal count means greying changes only colours, not the outline.
        QCOMPARE(paintedPixels(disabled), painted);
        QVERIFY(disabled.toImage() != normal.toImage());
    }
}

QTEST_MAIN(ClientPicturesTest)
#include "tst_client_pictures.moc"
