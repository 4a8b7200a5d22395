// A child process for the tests of the database's durability and locking.
//
//   storedrowswriter lock DATABASE
//     takes an exclusive lock on the database, says "locked" and holds it until its standard input closes.
//   storedrowswriter write PROGRAM_FOLDER ROUND
//     opens the main window over the program folder's database and adds favorites and history rows through the
//     window's own commands, one after another, until it is killed. For every row the window confirms (a
//     favorite the moment "Added to Favorites!" is shown, a history row once the command returned without
//     error) it writes a line "TABLE TITLE MD5-OF-THE-PICTURE" and flushes it.

#include "client/list/listslots.h"
#include "client/service/settings.h"
#include "client/service/video.h"
#include "client/tfmain.h"
#include "platform/ui/guard.h"
#include "platform/ui/listview/listview.h"
#include "platform/ui/messagesink.h"
#include "tests/support/closedport.h"

#include <QApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>
#include <iostream>
#include <string>
#include <utility>

using namespace client;

namespace {

constexpr int Items = 8;

int holdLock(const QString &databasePath)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("lock"));
        db.setDatabaseName(databasePath);
        QSqlQuery query(db);
        if (!db.open() || !query.exec(QStringLiteral("BEGIN EXCLUSIVE"))) {
            std::fprintf(stderr, "lock: %s\n", qPrintable(query.lastError().text()));
            return 1;
        }
        std::printf("locked\n");
        std::fflush(stdout);
        std::string line;
        while (std::getline(std::cin, line)) {
        }
        query.exec(QStringLiteral("ROLLBACK"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("lock"));
    return 0;
}

// A picture whose bytes differ from item to item.
QByteArray picture(int item, int round)
{
    QImage image(120, 90, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((item * 45 + round * 7) % 360, 200, 220));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setText(QStringLiteral("Description"), QStringLiteral("round %1 item %2").arg(round).arg(item));
    writer.write(image);
    return bytes;
}

void say(const QByteArray &line)
{
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
}

// The boxes of the window: the favorite's confirmation is passed on the moment it is shown.
class ConfirmingSink final : public platform::ui::MessageSink
{
public:
    void errorBox(const QString &, const QString &text) override { errors.append(text); }
    void plainBox(const QString &, const QString &text) override
    {
        if (text == u"Added to Favorites!" && !favorite.isEmpty())
            say(std::exchange(favorite, QByteArray()));
        else
            errors.append(text);
    }

    QByteArray favorite;   // the line that confirms the favorite being added
    QStringList errors;
};

int writeRows(const QString &appPath, int round)
{
    ConfirmingSink boxes;
    const platform::ui::ScopedMessageSink installed(boxes);
    service::ClientSettings settings;
    settings.serviceHost = settings.feedHost = QStringLiteral("svc.test");
    settings.siteHost = QStringLiteral("127.0.0.1:%1").arg(testsupport::closedPort());
    settings.devId = QStringLiteral("ABCDEFGHIJ1");
    TfMain window(settings, appPath);
    if (!boxes.errors.isEmpty() || !window.tfav.Active()) {
        std::fprintf(stderr, "write: the window opened without its database\n");
        return 1;
    }
    QList<QByteArray> hashes;
    for (int item = 0; item < Items; ++item) {
        const QByteArray bytes = picture(item, round);
        QFile file(appPath + QStringLiteral("Temp/%1.jpg").arg(item));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 1;
        hashes.append(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
        service::Video video;
        video.id = QStringLiteral("vid%1").arg(item);
        video.view_count = QString::number(item * 1000);
        video.thumbnail_url = QStringLiteral("http://svc.test/%1.jpg").arg(item);
        video.No = QString::number(item);
        window.Vekle(video);
    }
    say("ready");

    for (int n = 0;; ++n) {
        const int item = n % Items;
        const bool favorite = n % 2 == 0;
        const QString title = QStringLiteral("r%1-n%2").arg(round).arg(n);
        window.lv->setSlot(item, list::SlotTitle, title);
        window.lv->setSelected(item);
        const QByteArray line = (favorite ? "FAVORITES " : "HISTORY ") + title.toLatin1() + ' ' + hashes[item];
        if (favorite) {
            boxes.favorite = line;
            platform::ui::guard([&] { window.btnFavClick(window.btnFav); });
        } else {
            platform::ui::guard([&] { window.History(); });
            if (boxes.errors.isEmpty())
                say(line);
        }
        if (!boxes.errors.isEmpty() || !boxes.favorite.isEmpty()) {
            std::fprintf(stderr, "write: row %d was not confirmed: %s\n", n, qPrintable(boxes.errors.join(u' ')));
            return 1;
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() == 3 && arguments[1] == u"lock")
        return holdLock(arguments[2]);
    if (arguments.size() == 4 && arguments[1] == u"write")
        return writeRows(arguments[2], arguments[3].toInt());
    std::fprintf(stderr, "usage: storedrowswriter lock DATABASE | write PROGRAM_FOLDER ROUND\n");
    return 2;
}
