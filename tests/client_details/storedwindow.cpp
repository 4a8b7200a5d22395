/*
 * Test helpers for the details and durability tests. jpegOf and near build and compare
 * single-colour pictures. tableRows, insertRows and executeOn each reach the database file through
 * a short-lived connection of their own, made by withDatabase, so they see and change only what is
 * on disk. StoredWindow::open builds the program folder, its Temp folder and a schema-made
 * database, seeds the tables, then shows TfMain. addResult must come after a successful open,
 * since it uses the window and numbers results from m_results.
 */
#include "storedwindow.h"

#include "client/list/vekle.h"
#include "data/schemafile.h"
#include "platform/shell/browser.h"
#include "platform/ui/listview/listview.h"
#include "tests/support/closedport.h"
#include "tests/support/testfiles.h"

#include <QAbstractItemView>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace client;
using namespace client::service;

QByteArray jpegOf(const QColor &colour, const QByteArray &comment)
{
    QImage picture(120, 90, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    // An empty comment writes no text, so the bytes match a plain picture of that colour.
    if (!comment.isEmpty())
        writer.setText(QStringLiteral("Description"), QString::fromLatin1(comment));
    writer.write(picture);
    return bytes;
}

bool near(const QColor &actual, const QColor &expected)
{
    // Each channel must differ by under 40: expected (255,0,0) accepts (230,12,8) but not
    // (200,0,0), whose red is 55 away.
    return qAbs(actual.red() - expected.red()) < 40 && qAbs(actual.green() - expected.green()) < 40
        && qAbs(actual.blue() - expected.blue()) < 40;
}

namespace {

// Runs the action on a connection of its own to the database file, closed afterwards.
template<typename Action>
void withDatabase(const QString &databasePath, Action action)
{
    // Each call gets a fresh connection name, so it never clashes with a connection still
    // registered under an earlier one.
    static int connections = 0;
    const QString name = QStringLiteral("stored-window-%1").arg(++connections);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(databasePath);
        // On failure QVERIFY2 returns from withDatabase and the action never runs; the running
        // test is marked failed.
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        action(db);
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

QList<StoredRow> tableRows(const QString &databasePath, const QString &table)
{
    QList<StoredRow> rows;
    withDatabase(databasePath, [&](QSqlDatabase &db) {
        QSqlQuery query(db);
        // The table name is spliced into the text, not bound; ORDER BY ID returns rows in
        // insertion order.
        QVERIFY2(query.exec(QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(table)),
                 qPrintable(query.lastError().text()));
        while (query.next()) {
            StoredRow row;
            const QSqlRecord record = query.record();
            for (int i = 0; i < record.count(); ++i)
                row.insert(record.fieldName(i), query.value(i));
            rows.append(row);
        }
    });
    return rows;
}

void insertRows(const QString &databasePath, const QString &table, const QList<StoredRow> &rows)
{
    withDatabase(databasePath, [&](QSqlDatabase &db) {
        QSqlQuery query(db);
        for (const StoredRow &row : rows) {
            // A key the row lacks yields an invalid QVariant, which binds as NULL.
            QVERIFY(query.prepare(QStringLiteral("INSERT INTO %1 (TITLE, VID, IMG) VALUES (?, ?, ?)").arg(table)));
            query.addBindValue(row.value(QStringLiteral("TITLE")));
            query.addBindValue(row.value(QStringLiteral("VID")));
            query.addBindValue(row.value(QStringLiteral("IMG")));
            // A failed insert returns from the lambda, so later rows are not written.
            QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
        }
    });
}

void executeOn(const QString &databasePath, const QString &sql, const QVariantList &values)
{
    withDatabase(databasePath, [&](QSqlDatabase &db) {
        QSqlQuery query(db);
        QVERIFY(query.prepare(sql));
        for (const QVariant &value : values)
            query.addBindValue(value);
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    });
}

bool StoredWindow::open(const QList<StoredRow> &favorites, const QList<StoredRow> &history)
{
    // QVERIFY returns without a value, which a bool function cannot do, so the steps run in a
    // lambda and open reads the test's failure state afterwards.
    [&] {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("Temp")));
        QVERIFY(data::createDatabase(data::schemaPath(), databasePath()));
        insertRows(databasePath(), QStringLiteral("FAVORITES"), favorites);
        insertRows(databasePath(), QStringLiteral("HISTORY"), history);
        // A failure inside insertRows does not return from here, so it is checked before the
        // window is built.
        if (QTest::currentTestFailed())
            return;
        // The launcher is recorded: the registered browser is looked up anew, through the recorder.
        platform::shell::forgetRegisteredBrowser();
        ClientSettings settings;
        settings.serviceHost = QStringLiteral("svc.test");
        settings.feedHost = QStringLiteral("feed.test");
        // A closed port makes the start-up page request fail, leaving no page base.
        settings.siteHost = QStringLiteral("127.0.0.1:%1").arg(testsupport::closedPort());
        settings.devId = QStringLiteral("ABCDEFGHIJ1");
        m_window = std::make_unique<TfMain>(settings, appPath());
        QVERIFY(boxes.boxes.isEmpty());
        QVERIFY(m_window->tfav.Active() && m_window->thist.Active());
        // A fixed list size keeps item and picture rectangles stable for clicks and pixel reads.
        m_window->lv->resize(520, 420);
        m_window->show();
        // Clicks and viewport grabs need the window exposed first.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }();
    return !QTest::currentTestFailed();
}

int StoredWindow::addResult(const Video &video, const QByteArray &picture)
{
    Video numbered = video;
    // Post-increment numbers the first result "0", so its thumbnail is Temp/0.jpg.
    numbered.No = QString::number(m_results++);
    // Only a null array skips the file; an empty but non-null array writes an empty thumbnail.
    if (!picture.isNull())
        [&] { QVERIFY(testsupport::writeFile(thumbnail(numbered.No), picture)); }();
    m_window->Vekle(numbered);
    // The list's last index after Vekle is taken as the new item.
    return m_window->lv->count() - 1;
}

Video StoredWindow::video(const QString &name)
{
    Video v;
    v.title = name + QStringLiteral(" title");
    v.view_count = QStringLiteral("1234");
    v.rating_avg = QStringLiteral("4.5");
    v.rating_count = QStringLiteral("17");
    v.length_seconds = QStringLiteral("215");
    v.author = name + QStringLiteral("author");
    v.id = name + QStringLiteral("-id");
    v.description = QStringLiteral("About ") + name;
    v.upload_time = QStringLiteral("86400");
    v.comment_count = QStringLiteral("8");
    v.tags = name + QStringLiteral(" tags");
    v.url = QStringLiteral("http://svc.test/watch?v=") + v.id;
    v.thumbnail_url = QStringLiteral("http://svc.test/thumb/") + name + QStringLiteral(".jpg");
    v.embed_status = QStringLiteral("ok");
    return v;
}

QColor StoredWindow::pictureColour(int item)
{
    // The viewport is grabbed so the colour is what the list actually painted.
    const QImage shot = m_window->lv->activeView()->viewport()->grab().toImage();
    return shot.pixelColor(m_window->lv->pictureRect(item).center());
}
