// Times listing 10,000 favorites, each with a JPEG thumbnail of about 8 KB, into the result list in the
// Thumbnail style, offscreen, up to the pictures of the visible items drawn; and beside it, round by round in
// the same run, the sqlite3 shell reading the same rows (the floor). Two timings of the program: the command
// alone, which walks the rows the favorites dataset took at its open, and the command after that dataset was
// opened anew, which reads the rows from the file as the floor does. Each round times the program and the floor
// back to back, in alternating order, and the report gives the median and spread of the per-round ratios, for
// wall and processor time, and the process's peak memory from the window's creation on.

#include "bench/support/rounds.h"
#include "client/list/listslots.h"
#include "data/schemafile.h"
#include "client/tfmain.h"
#include "platform/ui/barbutton.h"
#include "platform/ui/listview/listview.h"
#include "platform/ui/messagerecorder.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

using namespace client;

namespace {

constexpr int Rows = 10000;
constexpr int Pictures = 100;   // distinct pictures, used in turn
constexpr int Rounds = 9;

struct Cost
{
    double wallMs = 0;
    double cpuMs = 0;
};

// A photograph-like thumbnail: gradients with noise, about 8 KB as JPEG.
QByteArray thumbnailJpeg(int n)
{
    QImage picture(160, 120, QImage::Format_RGB32);
    QRandomGenerator random(n);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const int noise = int(random.bounded(48));
            picture.setPixel(x, y, qRgb((x + n * 13) % 256, (y * 2 + noise) % 256, (x + y + n * 29 + noise) % 256));
        }
    }
    QPainter(&picture).drawText(picture.rect(), Qt::AlignCenter, QString::number(n));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG", 85);
    return bytes;
}

// Fills FAVORITES with the rows; returns the bytes of their values, or -1.
qint64 makeRows(const QString &database)
{
    QList<QByteArray> pictures;
    for (int n = 0; n < Pictures; ++n)
        pictures.append(thumbnailJpeg(n));
    qint64 bytes = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("make"));
        db.setDatabaseName(database);
        if (!db.open())
            return -1;
        QSqlQuery query(db);
        db.transaction();
        query.prepare(QStringLiteral("INSERT INTO FAVORITES (TITLE, VID, HIT, PIC, IMG) VALUES (?, ?, ?, ?, ?)"));
        for (int n = 0; n < Rows; ++n) {
            const QString title = QStringLiteral("Favorite video number %1").arg(n);
            const QString vid = QStringLiteral("fav%1").arg(n, 8, 10, QLatin1Char('0'));
            const QString pic = QStringLiteral("http://svc.test/vi/%1/2.jpg").arg(vid);
            const QByteArray &img = pictures[n % Pictures];
            query.addBindValue(title);
            query.addBindValue(vid);
            query.addBindValue(n * 37);
            query.addBindValue(pic);
            query.addBindValue(img);
            if (!query.exec()) {
                std::fprintf(stderr, "favorites_list: %s\n", qPrintable(query.lastError().text()));
                return -1;
            }
            bytes += title.toUtf8().size() + vid.toUtf8().size() + 4 + pic.toUtf8().size() + img.size();
        }
        db.commit();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("make"));
    return bytes;
}

// The favorites listed and the visible items painted, with their pictures. Empty on a wrong result.
std::optional<Cost> timedListing(TfMain &window, bool reopen)
{
    const double cpu = bench::processorMs(RUSAGE_SELF);
    QElapsedTimer clock;
    clock.start();
    if (reopen) {
        window.tfav.Close();
        window.tfav.Open();
    }
    static_cast<QAbstractButton *>(window.dxBarButton26)->click();
    window.lv->activeView()->viewport()->repaint();
    const Cost cost{clock.nsecsElapsed() / 1e6, bench::processorMs(RUSAGE_SELF) - cpu};
    if (window.lv->count() != Rows || window.lv->slot(Rows - 1, list::SlotVideoId) != QStringLiteral("fav00009999")
        || !window.lv->cache(0) || window.lv->cache(0)->size() <= 4 || window.lv->cache(Rows - 1))
        return std::nullopt;
    return cost;
}

std::optional<Cost> timedFloor(const QString &database)
{
    const double cpu = bench::processorMs(RUSAGE_CHILDREN);
    QProcess shell;
    shell.setStandardOutputFile(QProcess::nullDevice());
    shell.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    shell.start(QStringLiteral("sqlite3"), {database, QStringLiteral("SELECT * FROM FAVORITES;")});
    if (!shell.waitForFinished(120000) || shell.exitStatus() != QProcess::NormalExit || shell.exitCode() != 0)
        return std::nullopt;
    return Cost{clock.nsecsElapsed() / 1e6, bench::processorMs(RUSAGE_CHILDREN) - cpu};
}

void report(const char *what, const QList<Cost> &program, const QList<Cost> &floor)
{
    QList<double> wall, cpu, wallRatio, cpuRatio;
    for (int i = 0; i < program.size(); ++i) {
        wall.append(program[i].wallMs);
        cpu.append(program[i].cpuMs);
        wallRatio.append(program[i].wallMs / floor[i].wallMs);
        cpuRatio.append(program[i].cpuMs / qMax(0.1, floor[i].cpuMs));
    }
    std::printf("  %-34s wall, ms: %s;  cpu, ms: %s\n", what, qPrintable(bench::described(bench::spreadOf(wall), 0)),
                qPrintable(bench::described(bench::spreadOf(cpu), 0)));
    std::printf("  %-34s per-round ratio to the floor: wall %s;  cpu %s\n", "",
                qPrintable(bench::described(bench::spreadOf(wallRatio), 2)),
                qPrintable(bench::described(bench::spreadOf(cpuRatio), 2)));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QTemporaryDir programFolder;
    const QString appPath = programFolder.path() + QLatin1Char('/');
    const QString database = appPath + QStringLiteral("varnelo.mdb");
    QDir(programFolder.path()).mkdir(QStringLiteral("Temp"));
    if (!data::createDatabase(data::schemaPath(), database)) {
        std::fprintf(stderr, "favorites_list: the database could not be made\n");
        return 1;
    }
    const qint64 valueBytes = makeRows(database);
    if (valueBytes < 0)
        return 1;
    const qint64 fileBytes = QFileInfo(database).size();
    const bool peakFromHere = bench::resetPeakMemory();

    platform::ui::ScopedMessageRecorder boxes;
    service::ClientSettings settings;
    settings.serviceHost = settings.feedHost = QStringLiteral("svc.test");
    settings.siteHost = QStringLiteral("127.0.0.1:9");   // the start-up page: refused at once
    settings.devId = QStringLiteral("ABCDEFGHIJ1");
    TfMain window(settings, appPath);
    window.show();
    QApplication::processEvents();
    if (!window.tfav.Active() || window.tfav.RecordCount() != Rows) {
        std::fprintf(stderr, "favorites_list: the window did not open the favorites (%s)\n",
                     qPrintable(boxes.errors().join(QStringLiteral(" | "))));
        return 1;
    }
    // One untimed round, so that the file is in the page cache for both sides.
    if (!timedListing(window, true) || !timedFloor(database)) {
        std::fprintf(stderr, "favorites_list: the first round failed %s\n",
                     qPrintable(boxes.errors().join(QStringLiteral(" | "))));
        return 1;
    }

    QList<Cost> command, reopened, floorOfCommand, floorOfReopened;
    for (int round = 0; round < Rounds; ++round) {
        // Alternating which side goes first, so that a drift of the machine does not favour one.
        const bool floorFirst = round % 2 == 1;
        std::optional<Cost> floor1, floor2, alone, withOpen;
        if (floorFirst)
            floor1 = timedFloor(database);
        alone = timedListing(window, false);
        if (!floorFirst)
            floor1 = timedFloor(database);
        if (floorFirst)
            floor2 = timedFloor(database);
        withOpen = timedListing(window, true);
        if (!floorFirst)
            floor2 = timedFloor(database);
        if (!alone || !withOpen || !floor1 || !floor2) {
            std::fprintf(stderr, "favorites_list: round %d failed %s\n", round + 1,
                         qPrintable(boxes.errors().join(QStringLiteral(" | "))));
            return 1;
        }
        command.append(*alone);
        floorOfCommand.append(*floor1);
        reopened.append(*withOpen);
        floorOfReopened.append(*floor2);
    }

    const double tableMiB = valueBytes / 1048576.0;
    const double peakMiB = bench::statusKiB("VmHWM") / 1024.0;
    QList<double> floorWall;
    for (const Cost &cost : floorOfCommand + floorOfReopened)
        floorWall.append(cost.wallMs);
    std::printf("favorites_list: %d favorites, JPEG thumbnails of %.1f KB on average, %d rounds, %s, offscreen, "
                "window %dx%d, list in the Thumbnail style\n",
                Rows, valueBytes / 1024.0 / Rows, Rounds, bench::BuildKind, window.width(), window.height());
    std::printf("  floor: sqlite3 SELECT * FROM FAVORITES to /dev/null: wall, ms: %s\n",
                qPrintable(bench::described(bench::spreadOf(floorWall), 0)));
    report("command (rows held since the open)", command, floorOfCommand);
    report("open of the dataset + command", reopened, floorOfReopened);
    std::printf("  table: %.1f MiB of values, file %.1f MiB; peak resident memory %s: %.1f MiB "
                "(target < 2 x table + 100 = %.1f MiB)\n",
                tableMiB, fileBytes / 1048576.0,
                peakFromHere ? "from the window's creation on" : "of the whole run", peakMiB, 2 * tableMiB + 100);
    return 0;
}
