#pragma once

// Stored rows for the benchmarks: favorites and history rows in a database file made from the schema, each with a
// photograph-like JPEG thumbnail of about 8 KB, as a long-time user's database holds them.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

#include <cstdio>

namespace bench {

// Gradients with noise, about 8 KB as JPEG; n picks one of many.
inline QByteArray thumbnailJpeg(int n)
{
    QImage picture(160, 120, QImage::Format_RGB32);
    QRandomGenerator random(n);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const int noise = int(random.bounded(48));
            picture.setPixel(x, y, qRgb((x + n * 13) % 256, (y * 2 + noise) % 256, (x + y + n * 29 + noise) % 256));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG", 85);
    return bytes;
}

// Adds that many rows to FAVORITES ("fav00000000", ...) and to HISTORY ("his00000000", ...) of a database file
// that has the schema's tables, in one transaction. Returns the bytes of the values written, or -1 after a
// message on the standard error.
inline qint64 addStoredRows(const QString &database, int favorites, int history)
{
    constexpr int Pictures = 100;   // distinct pictures, used in turn
    QList<QByteArray> pictures;
    for (int n = 0; n < Pictures; ++n)
        pictures.append(thumbnailJpeg(n));
    const QString connection = QStringLiteral("bench-stored-rows");
    qint64 bytes = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(database);
        if (!db.open()) {
            std::fprintf(stderr, "stored rows: %s\n", qPrintable(db.lastError().text()));
            bytes = -1;
        } else {
            db.transaction();
            QSqlQuery favorite(db);
            favorite.prepare(QStringLiteral("INSERT INTO FAVORITES (TITLE, VID, HIT, PIC, IMG) VALUES (?, ?, ?, ?, ?)"));
            for (int n = 0; n < favorites && bytes >= 0; ++n) {
                const QString title = QStringLiteral("Favorite video number %1").arg(n);
                const QString vid = QStringLiteral("fav%1").arg(n, 8, 10, QLatin1Char('0'));
                const QString pic = QStringLiteral("http://svc.test/vi/%1/2.jpg").arg(vid);
                const QByteArray &img = pictures[n % Pictures];
                for (const QVariant &value : {QVariant(title), QVariant(vid), QVariant(n * 37), QVariant(pic),
                                              QVariant(img)})
                    favorite.addBindValue(value);
                bytes = favorite.exec() ? bytes + title.toUtf8().size() + vid.toUtf8().size() + 4
                                              + pic.toUtf8().size() + img.size()
                                        : -1;
            }
            QSqlQuery viewed(db);
            viewed.prepare(QStringLiteral("INSERT INTO HISTORY (TITLE, VID, IMG, DATE) VALUES (?, ?, ?, ?)"));
            for (int n = 0; n < history && bytes >= 0; ++n) {
                const QString title = QStringLiteral("Viewed video number %1").arg(n);
                const QString vid = QStringLiteral("his%1").arg(n, 8, 10, QLatin1Char('0'));
                const QString date = QStringLiteral("2024-%1-%2 00:00:00")
                                         .arg(1 + n % 12, 2, 10, QLatin1Char('0'))
                                         .arg(1 + n % 28, 2, 10, QLatin1Char('0'));
                const QByteArray &img = pictures[(n * 7) % Pictures];
                for (const QVariant &value : {QVariant(title), QVariant(vid), QVariant(img), QVariant(date)})
                    viewed.addBindValue(value);
                bytes = viewed.exec() ? bytes + title.toUtf8().size() + vid.toUtf8().size() + img.size() + date.size()
                                      : -1;
            }
            if (bytes < 0)
                std::fprintf(stderr, "stored rows: %s %s\n", qPrintable(favorite.lastError().text()),
                             qPrintable(viewed.lastError().text()));
            else
                db.commit();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return bytes;
}

} // namespace bench
