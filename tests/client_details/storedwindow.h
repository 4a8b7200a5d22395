#pragma once

#include "client/service/video.h"
#include "client/tfmain.h"
#include "platform/shell/clipboardrecorder.h"
#include "platform/shell/launchrecorder.h"
#include "platform/ui/messagerecorder.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>

#include <memory>

// A row as the database file holds it, read through a connection of its own.
using StoredRow = QVariantMap;

// The JPEG bytes of a picture filled with one colour; the text, when given, goes into a comment, so that
// pictures of one colour can differ in their bytes.
QByteArray jpegOf(const QColor &colour, const QByteArray &comment = {});
// JPEG shifts colours a little.
bool near(const QColor &actual, const QColor &expected);

// The rows of a table of the database file, by ID; a failure to read fails the running test.
QList<StoredRow> tableRows(const QString &databasePath, const QString &table);
// Inserts rows of TITLE, VID and IMG into a table of the database file.
void insertRows(const QString &databasePath, const QString &table, const QList<StoredRow> &rows);
// Runs one statement with its bound values on the database file, as another program would.
void executeOn(const QString &databasePath, const QString &sql, const QVariantList &values = {});

// The main window in a temporary program folder beside a database made from the schema, its message boxes,
// browser launches and clipboard recorded. The start-up page is asked of a closed port, so there is no page
// base until a test sets one.
class StoredWindow
{
public:
    // False when a step failed; that step has failed the running test, which should return.
    [[nodiscard]] bool open(const QList<StoredRow> &favorites = {}, const QList<StoredRow> &history = {});

    client::TfMain &window() { return *m_window; }
    QString appPath() const { return m_dir.path() + QLatin1Char('/'); }
    QString databasePath() const { return appPath() + QStringLiteral("varnelo.mdb"); }
    QString thumbnail(const QString &number) const { return appPath() + QStringLiteral("Temp/") + number + ".jpg"; }
    QList<StoredRow> rows(const QString &table) const { return tableRows(databasePath(), table); }

    // Adds a video as a list request adds it, numbered with the next running number, and writes its thumbnail
    // file unless the picture is null. Returns the item.
    int addResult(const client::service::Video &video, const QByteArray &picture);
    // A video with every field set from the name.
    static client::service::Video video(const QString &name);
    // The colour the list draws at the centre of an item's picture.
    QColor pictureColour(int item);

    platform::ui::ScopedMessageRecorder boxes;
    platform::shell::ScopedLaunchRecorder launches;
    platform::shell::ScopedClipboardRecorder clipboard;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<client::TfMain> m_window;
    int m_results = 0;
};
