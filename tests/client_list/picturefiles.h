#pragma once

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QTest>

// Pictures and files for the thumbnail tests.

inline QByteArray jpegOf(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG", 95);
    return bytes;
}

inline QByteArray jpegOf(const QColor &colour)
{
    QImage picture(120, 90, QImage::Format_RGB32);
    picture.fill(colour);
    return jpegOf(picture);
}

// What a thumbnail server sends in place of a picture when it fails.
inline const QByteArray kErrorPage = "<html><body>Service Unavailable</body></html>";

// JPEG shifts colours a little.
inline bool near(const QColor &actual, const QColor &expected)
{
    return qAbs(actual.red() - expected.red()) < 40 && qAbs(actual.green() - expected.green()) < 40
        && qAbs(actual.blue() - expected.blue()) < 40;
}

inline void writeFile(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}
