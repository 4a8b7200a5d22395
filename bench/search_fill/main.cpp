// Times filling the result list from a search of 1,000 videos (20 pages of 50) with their thumbnails, the main
// window shown (offscreen unless QT_QPA_PLATFORM says otherwise), against the stand-in service running as its own
// process on 127.0.0.1. Beside it, the same 1,020 URLs fetched one after another by curl in one invocation, which
// keeps one connection: the floor that one request after another allows. Each round is a fill and then curl, and
// gives its own ratio, so that a drift in the machine's speed between rounds cancels out; the report is the median
// and spread of those ratios, the processor time (user + system) of both sides, how soon the first page's first
// item is on screen, how often the list was painted, and the client's peak resident memory once every thumbnail
// has been painted. One untimed fill first warms the stand-in's caches. Both sides write new files: the files of
// the round before are removed first, untimed, on both sides (on this file system, replacing 1,000 files that
// exist costs some 0.1 to 0.3 ms each, whether they are renamed over or removed first).
//
//   bench_search_fill [ROUNDS]      (default 11)

#include "bench/support/offscreen.h"
#include "bench/support/rounds.h"
#include "client/list/listslots.h"
#include "client/service/downloadtofile.h"
#include "client/service/serviceurls.h"
#include "client/tfmain.h"
#include "platform/net/httpdownloader.h"
#include "platform/ui/barbutton.h"
#include "platform/ui/framepacer.h"
#include "platform/ui/listview/listview.h"
#include "platform/ui/messagerecorder.h"
#include "platform/ui/progressitem.h"
#include "platform/ui/textbox.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QPaintEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

using namespace client;
using namespace client::list;
using namespace client::service;

namespace {

constexpr int Videos = 1000;
constexpr int DefaultRounds = 11;

// One clock for the whole run.
const QElapsedTimer &benchClock()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock;
}

// The network's downloader, timed: how much of a fill is spent in downloads, and how much of that in thumbnails;
// and when the first page's answer had been read.
class TimedDownloader final : public platform::net::FileDownloader
{
public:
    bool downloadToFile(const QString &url, const QString &fileName, qint64 maxBytes) override
    {
        QElapsedTimer clock;
        clock.start();
        const bool ok = m_network.downloadToFile(url, fileName, maxBytes);
        const qint64 spent = clock.nsecsElapsed();
        nanoseconds += spent;
        if (fileName.endsWith(QLatin1String(".jpg")))
            thumbnailNanoseconds += spent;
        else if (firstPageReadNs < 0)
            firstPageReadNs = benchClock().nsecsElapsed();
        return ok;
    }
    void restart()
    {
        nanoseconds = thumbnailNanoseconds = 0;
        firstPageReadNs = -1;
    }
    qint64 nanoseconds = 0;
    qint64 thumbnailNanoseconds = 0;
    qint64 firstPageReadNs = -1;

private:
    platform::net::HttpFileDownloader m_network;
};

// Watches the list's paints during a fill: how many there were, and when the first one that showed the first item
// came (the window's backing store goes to the screen at the end of the same paint).
class ListPaints final : public QObject
{
public:
    explicit ListPaints(platform::ui::listview::ListView &list) : m_list(list)
    {
        m_list.activeView()->viewport()->installEventFilter(this);
    }
    void restart()
    {
        count = 0;
        firstItemShownNs = -1;
    }
    int count = 0;
    qint64 firstItemShownNs = -1;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Paints that come while the list holds them back paint nothing.
        if (event->type() != QEvent::Paint || m_list.isUpdating())
            return false;
        ++count;
        QAbstractItemView *view = m_list.activeView();
        if (firstItemShownNs < 0 && m_list.count() > 0
            && static_cast<QPaintEvent *>(event)->region().intersects(view->visualRect(view->model()->index(0, 0))))
            firstItemShownNs = benchClock().nsecsElapsed();
        return false;
    }

private:
    platform::ui::listview::ListView &m_list;
};

// Removes the files of a folder, all but keep, before a side of a round is timed: each side writes new files.
void removeFiles(const QDir &folder, const QString &keep = {})
{
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden))
        if (folder.filePath(name) != keep)
            QFile::remove(folder.filePath(name));
}

// Starts the stand-in and returns its service host, or an empty text.
QString startStandin(QProcess &standin)
{
    standin.setProgram(QStringLiteral(KLIPORA_STANDIN_PATH));
    standin.setArguments({QStringLiteral("--videos"), QString::number(Videos), QStringLiteral("--seed"),
                          QStringLiteral("5")});
    standin.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    standin.start(); // its standard input stays a pipe: it ends with this process
    if (!standin.waitForStarted(10000) || !standin.waitForReadyRead(10000))
        return {};
    const QString line = QString::fromLatin1(standin.readLine()).trimmed();
    const QString prefix = QStringLiteral("listening on ");
    return line.startsWith(prefix) ? line.mid(prefix.size()) : QString();
}

// What one side of a round took: wall and processor milliseconds; wall is -1 when it failed.
struct Timing
{
    double wallMs = -1;
    double processorMs = 0;
};

// One timed fill: the search typed and started as a click would start it.
Timing timedFill(TfMain &window, TimedDownloader &downloader, ListPaints &paints)
{
    removeFiles(QDir(window.AppPath + QStringLiteral("Temp")));
    downloader.restart();
    paints.restart();
    window.cxsearch->setText(QStringLiteral(" ")); // no words: the stand-in matches every video
    Timing timing;
    const double processorBefore = bench::processorMs(RUSAGE_SELF);
    QElapsedTimer clock;
    clock.start();
    static_cast<QAbstractButton *>(window.btnsearch)->click();
    const double ms = clock.nsecsElapsed() / 1e6;
    timing.processorMs = bench::processorMs(RUSAGE_SELF) - processorBefore;
    if (window.lv->count() == Videos && window.pb->caption() == QStringLiteral("1000/999 Video"))
        timing.wallMs = ms;
    return timing;
}

// Writes curl's configuration: the same URLs, files written like the client writes them. Returns its path.
QString writeCurlConfig(const QStringList &urls, const QString &folder)
{
    QString config;
    for (int i = 0; i < urls.size(); ++i)
        config += QStringLiteral("url = \"%1\"\noutput = \"%2/%3\"\n").arg(urls[i], folder).arg(i);
    QFile file(folder + QStringLiteral("/urls.cfg"));
    if (!file.open(QIODevice::WriteOnly) || file.write(config.toUtf8()) < 0)
        return {};
    return file.fileName();
}

// The URLs through curl in one invocation. Its processor time is what the children reaped meanwhile used:
// curl is the only child that ends during it. The files of the round before are removed first, untimed, so that
// curl creates its files as the client does rather than truncating old ones, which this file system makes wait
// for a write-back.
Timing timedCurl(const QString &config)
{
    removeFiles(QFileInfo(config).dir(), config);
    Timing timing;
    QProcess curl;
    curl.setProcessChannelMode(QProcess::ForwardedChannels);
    const double processorBefore = bench::processorMs(RUSAGE_CHILDREN);
    QElapsedTimer clock;
    clock.start();
    curl.start(QStringLiteral("curl"), {QStringLiteral("--silent"), QStringLiteral("--show-error"),
                                        QStringLiteral("--fail"), QStringLiteral("--config"), config});
    if (!curl.waitForFinished(600000) || curl.exitCode() != 0)
        return timing;
    timing.wallMs = clock.nsecsElapsed() / 1e6;
    timing.processorMs = bench::processorMs(RUSAGE_CHILDREN) - processorBefore;
    return timing;
}

// Scrolls the list through so that every item is painted once, as a user looking at every item would cause.
// Returns the number of items still without a painted picture.
int paintEveryItem(platform::ui::listview::ListView &lv)
{
    for (int i = 0; i < lv.count(); ++i) {
        if (lv.cachePicture(i))
            continue;
        lv.scrollTo(i);
        lv.activeView()->viewport()->repaint();
    }
    int unpainted = 0;
    for (int i = 0; i < lv.count(); ++i)
        unpainted += lv.cachePicture(i) ? 0 : 1;
    return unpainted;
}

} // namespace

int main(int argc, char **argv)
{
    bench::offscreenUnlessSet();
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : DefaultRounds;

    QProcess standin;
    const QString host = startStandin(standin);
    if (host.isEmpty()) {
        std::fprintf(stderr, "search_fill: the stand-in did not start (%s)\n", KLIPORA_STANDIN_PATH);
        return 1;
    }

    QTemporaryDir programFolder;
    QTemporaryDir curlFolder;
    QDir(programFolder.path()).mkdir(QStringLiteral("Temp"));
    TimedDownloader downloader;
    const service::ScopedFileDownloader timedDownloads(downloader);
    platform::ui::ScopedMessageRecorder boxes; // the window opens without a database here
    const ClientSettings settings{host, QStringLiteral("localhost:") + host.section(u':', 1), host,
                                  QStringLiteral("ABCDEFGHIJ1")};
    TfMain window(settings, programFolder.path() + QLatin1Char('/'));
    window.show();
    QApplication::processEvents();
    boxes.boxes.clear();
    ListPaints paints(*window.lv);

    if (timedFill(window, downloader, paints).wallMs < 0) {
        std::fprintf(stderr, "search_fill: the warm-up fill did not list %d videos (%s)\n", Videos,
                     qPrintable(boxes.errors().join(QStringLiteral(" | "))));
        return 1;
    }
    // The URLs the fill sent: its twenty pages and the thumbnail of every item.
    QStringList urls;
    const QString request = service::ServiceUrls(settings).rest(service::method::listByTag,
                                                                {{QStringLiteral("tag"), QStringLiteral("+")}});
    for (int page = 1; page <= service::maxPages; ++page)
        urls.append(service::pagedUrl(request, page));
    for (int i = 0; i < window.lv->count(); ++i)
        urls.append(window.lv->slot(i, SlotThumbnail));
    const QString curlConfig = writeCurlConfig(urls, curlFolder.path());
    if (curlConfig.isEmpty()) {
        std::fprintf(stderr, "search_fill: curl's configuration could not be written\n");
        return 1;
    }

    // Shown, the list paints an item at every addition and at every processing of messages, as a user sees it.
    QList<double> fills, fillProcessor, downloads, thumbnails, floors, floorProcessor, ratios, processorRatios,
        firstItems, listPaints;
    for (int round = 0; round < rounds; ++round) {
        const Timing fill = timedFill(window, downloader, paints);
        const Timing floor = timedCurl(curlConfig);
        if (fill.wallMs < 0 || floor.wallMs < 0) {
            std::fprintf(stderr, "search_fill: round %d failed (fill %.0f ms, curl %.0f ms) %s\n", round + 1,
                         fill.wallMs, floor.wallMs, qPrintable(boxes.errors().join(QStringLiteral(" | "))));
            return 1;
        }
        fills.append(fill.wallMs);
        fillProcessor.append(fill.processorMs);
        downloads.append(downloader.nanoseconds / 1e6);
        thumbnails.append(downloader.thumbnailNanoseconds / 1e6);
        floors.append(floor.wallMs);
        floorProcessor.append(floor.processorMs);
        ratios.append(fill.wallMs / floor.wallMs);
        processorRatios.append(fill.processorMs / floor.processorMs);
        firstItems.append(paints.firstItemShownNs < 0 || downloader.firstPageReadNs < 0
                              ? -1.0
                              : (paints.firstItemShownNs - downloader.firstPageReadNs) / 1e6);
        listPaints.append(paints.count);
    }
    const int unpainted = paintEveryItem(*window.lv);

    using bench::described;
    using bench::spreadOf;
    std::printf("search_fill: %d videos, %lld URLs, stand-in process on %s, %s, window shown on %s, %d rounds\n",
                Videos, static_cast<long long>(urls.size()), qPrintable(host), bench::BuildKind,
                qPrintable(QApplication::platformName()), rounds);
    std::printf("  fill / curl, per round:            %s  (target <= 1.6)\n",
                qPrintable(described(spreadOf(ratios), 2)));
    std::printf("  fill, ms:                          %s\n", qPrintable(described(spreadOf(fills), 0)));
    std::printf("    of which in DownloadToFile, ms:  %s\n", qPrintable(described(spreadOf(downloads), 0)));
    std::printf("      of which thumbnails, ms:       %s\n", qPrintable(described(spreadOf(thumbnails), 0)));
    std::printf("  curl, same URLs, one connection:   %s\n", qPrintable(described(spreadOf(floors), 0)));
    std::printf("  processor time (user + system), ms: fill %s\n", qPrintable(described(spreadOf(fillProcessor), 0)));
    std::printf("                                      curl %s\n", qPrintable(described(spreadOf(floorProcessor), 0)));
    std::printf("  processor time fill / curl, per round: %s  (target <= 4)\n",
                qPrintable(described(spreadOf(processorRatios), 2)));
    std::printf("  first page's first item on screen, ms after its answer was read: %s  (target <= one frame, %d)\n",
                qPrintable(described(spreadOf(firstItems), 1)), platform::ui::FramePacer::frameMs());
    std::printf("  paints of the list per fill:       %s\n", qPrintable(described(spreadOf(listPaints), 0)));
    std::printf("  peak resident memory of the client process, every thumbnail painted once: %.1f MiB%s  (target <= 100)\n",
                bench::peakResidentKiB() / 1024.0,
                unpainted ? qPrintable(QStringLiteral(" (%1 items were never painted)").arg(unpainted)) : "");
    standin.closeWriteChannel(); // the stand-in ends when its input closes
    standin.waitForFinished(10000);
    return unpainted ? 1 : 0;
}
