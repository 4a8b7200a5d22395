// Times what a user waits for when the favorites are opened and listed: 10,000 favorites, each with a JPEG
// thumbnail of about 8 KB, the favorites dataset opened anew (its rows read from the file) and listed into the result
// list in the Thumbnail style, offscreen, up to the pictures of the visible items drawn. Beside it, round by round in
// the same run, two floors, each a process of the sqlite3 shell that opens the same file: one reads every column
// of every row (what the whole table holds), the other what the listing shows (the listed columns of every row and
// the pictures of the items drawn). Each round runs the three in turn, in an order that changes from round to
// round, and the report gives the median and spread of the per-round ratios to each floor, for wall and
// processor time, and the process's peak memory from the window's creation on.

#include "bench/support/offscreen.h"
#include "bench/support/rounds.h"
#include "bench/support/storedrows.h"
#include "client/list/listslots.h"
#include "data/schemafile.h"
#include "client/tfmain.h"
#include "platform/ui/barbutton.h"
#include "platform/ui/listview/listview.h"
#include "platform/ui/messagerecorder.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

using namespace client;

namespace {

constexpr int Rows = 10000;
constexpr int Rounds = 9;

struct Cost
{
    double wallMs = 0;
    double cpuMs = 0;
};

// The favorites dataset opened anew, the favorites listed and the visible items painted, with their pictures. Empty
// on a wrong result.
std::optional<Cost> timedListing(TfMain &window)
{
    const double cpu = bench::processorMs(RUSAGE_SELF);
    QElapsedTimer clock;
    clock.start();
    window.tfav.Close();
    window.tfav.Open();
    static_cast<QAbstractButton *>(window.dxBarButton26)->click();
    window.lv->activeView()->viewport()->repaint();
    const Cost cost{clock.nsecsElapsed() / 1e6, bench::processorMs(RUSAGE_SELF) - cpu};
    if (window.lv->count() != Rows || window.lv->slot(Rows - 1, list::SlotVideoId) != QStringLiteral("fav00009999")
        || !window.lv->cache(0) || window.lv->cache(0)->size() <= 4 || window.lv->cache(Rows - 1))
        return std::nullopt;
    return cost;
}

// The items whose pictures the listing drew: the first ones, as the list starts at its top.
int drawnItems(TfMain &window)
{
    int drawn = 0;
    while (drawn < window.lv->count() && window.lv->cache(drawn))
        ++drawn;
    return drawn;
}

// The sqlite3 shell run on the file with the statements, its output thrown away.
std::optional<Cost> timedFloor(const QString &database, const QString &statements)
{
    const double cpu = bench::processorMs(RUSAGE_CHILDREN);
    QProcess shell;
    shell.setStandardOutputFile(QProcess::nullDevice());
    shell.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    shell.start(QStringLiteral("sqlite3"), {database, statements});
    if (!shell.waitForFinished(120000) || shell.exitStatus() != QProcess::NormalExit || shell.exitCode() != 0)
        return std::nullopt;
    return Cost{clock.nsecsElapsed() / 1e6, bench::processorMs(RUSAGE_CHILDREN) - cpu};
}

void reportProgram(const char *what, const QList<Cost> &program)
{
    QList<double> wall, cpu;
    for (const Cost &cost : program) {
        wall.append(cost.wallMs);
        cpu.append(cost.cpuMs);
    }
    std::printf("  %s: wall, ms: %s;  cpu, ms: %s\n", what, qPrintable(bench::described(bench::spreadOf(wall), 0)),
                qPrintable(bench::described(bench::spreadOf(cpu), 0)));
}

void reportRatios(const char *to, const QList<Cost> &program, const QList<Cost> &floor)
{
    QList<double> wallRatio, cpuRatio;
    for (int i = 0; i < program.size(); ++i) {
        wallRatio.append(program[i].wallMs / floor[i].wallMs);
        cpuRatio.append(program[i].cpuMs / qMax(0.1, floor[i].cpuMs));
    }
    std::printf("    per-round ratio to %s: wall %s;  cpu %s\n", to,
                qPrintable(bench::described(bench::spreadOf(wallRatio), 2)),
                qPrintable(bench::described(bench::spreadOf(cpuRatio), 2)));
}

} // namespace

int main(int argc, char **argv)
{
    bench::offscreenUnlessSet();
    QApplication app(argc, argv);

    QTemporaryDir programFolder;
    const QString appPath = programFolder.path() + QLatin1Char('/');
    const QString database = appPath + QStringLiteral("varnelo.mdb");
    QDir(programFolder.path()).mkdir(QStringLiteral("Temp"));
    if (!data::createDatabase(data::schemaPath(), database)) {
        std::fprintf(stderr, "favorites_list: the database could not be made\n");
        return 1;
    }
    const qint64 valueBytes = bench::addStoredRows(database, Rows, 0);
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
    // One untimed round, so that the file is in the page cache for every side, and to learn what the listing
    // draws.
    const QString wholeTable = QStringLiteral("SELECT * FROM FAVORITES;");
    if (!timedListing(window) || !timedFloor(database, wholeTable)) {
        std::fprintf(stderr, "favorites_list: the first round failed %s\n",
                     qPrintable(boxes.errors().join(QStringLiteral(" | "))));
        return 1;
    }
    const int drawn = drawnItems(window);
    const QString listed = QStringLiteral("SELECT ID, TITLE, VID, HIT, PIC FROM FAVORITES; "
                                          "SELECT IMG FROM FAVORITES LIMIT %1;").arg(drawn);

    QList<Cost> program, floorOfTable, floorOfListing;
    for (int round = 0; round < Rounds; ++round) {
        // Each side takes each place in turn, so that a drift of the machine favours none.
        std::optional<Cost> listing, table, shown;
        for (int step = 0; step < 3; ++step) {
            switch ((round + step) % 3) {
            case 0:
                listing = timedListing(window);
                break;
            case 1:
                table = timedFloor(database, wholeTable);
                break;
            default:
                shown = timedFloor(database, listed);
                break;
            }
        }
        if (!listing || !table || !shown) {
            std::fprintf(stderr, "favorites_list: round %d failed %s\n", round + 1,
                         qPrintable(boxes.errors().join(QStringLiteral(" | "))));
            return 1;
        }
        program.append(*listing);
        floorOfTable.append(*table);
        floorOfListing.append(*shown);
    }

    const double tableMiB = valueBytes / 1048576.0;
    const double peakMiB = bench::statusKiB("VmHWM") / 1024.0;
    const auto wallOf = [](const QList<Cost> &costs) {
        QList<double> wall;
        for (const Cost &cost : costs)
            wall.append(cost.wallMs);
        return bench::described(bench::spreadOf(wall), 0);
    };
    std::printf("favorites_list: %d favorites, JPEG thumbnails of %.1f KB on average, %d rounds, %s, offscreen, "
                "window %dx%d, list in the Thumbnail style, %d pictures drawn\n",
                Rows, valueBytes / 1024.0 / Rows, Rounds, bench::BuildKind, window.width(), window.height(), drawn);
    std::printf("  floor 1: sqlite3 opening the file, every column of every row to /dev/null: wall, ms: %s\n",
                qPrintable(wallOf(floorOfTable)));
    std::printf("  floor 2: sqlite3 opening the file, the listed columns of every row and the %d pictures drawn: "
                "wall, ms: %s\n", drawn, qPrintable(wallOf(floorOfListing)));
    reportProgram("open of the dataset + listing", program);
    reportRatios("floor 1 (target <= 1.5)", program, floorOfTable);
    reportRatios("floor 2", program, floorOfListing);
    std::printf("  table: %.1f MiB of values, file %.1f MiB; peak resident memory %s: %.1f MiB "
                "(target < 2 x table + 100 = %.1f MiB)\n",
                tableMiB, fileBytes / 1048576.0,
                peakFromHere ? "from the window's creation on" : "of the whole run", peakMiB, 2 * tableMiB + 100);
    return 0;
}
