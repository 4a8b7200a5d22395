// Times filling the result list from a search of 1,000 videos (20 pages of 50) with their thumbnails, the main
// window shown (offscreen unless QT_QPA_PLATFORM says otherwise), against the stand-in service running as its own
// process on 127.0.0.1. Beside it, the same 1,020 URLs fetched one after another by curl in one invocation, which
// keeps one connection: the floor that one request after another allows. Each round is a fill and then curl, and
// gives its own ratio, so that a drift in the machine's speed between rounds cancels out; the report is the median
// and spread of those ratios, the processor time (user + system) of both sides, and the client's peak resident
// memory once every thumbnail has been painted. One untimed fill first warms the stand-in's caches.
//
//   bench_search_fill [ROUNDS]      (default 11)

#include "bench/support/rounds.h"
#include "client/list/listslots.h"
#include "client/service/downloadtofile.h"
#include "client/service/serviceurls.h"
#include "client/tfmain.h"
#include "platform/net/httpdownloader.h"
#include "platform/ui/barbutton.h"
#include "platform/ui/listview/listview.h"
#include "platform/ui/messagerecorder.h"
#include "platform/ui/progressitem.h"
#include "platform/ui/textbox.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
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

// The network's downloader, timed: how much of a fill is spent in downloads, and how much of that in thumbnails.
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
        return ok;
    }
    void restart() { nanoseconds = thumbnailNanoseconds = 0; }
    qint64 nanoseconds = 0;
    qint64 thumbnailNanoseconds = 0;

private:
    platform::net::HttpFileDownloader m_network;
};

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
Timing timedFill(TfMain &window, TimedDownloader &downloader)
{
    downloader.restart();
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
    const QDir folder = QFileInfo(config).dir();
    for (const QString &name : folder.entryList(QDir::Files))
        if (folder.filePath(name) != config)
            QFile::remove(folder.filePath(name));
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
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

    if (timedFill(window, downloader).wallMs < 0) {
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
    QList<double> fills, fillProcessor, downloads, thumbnails, floors, floorProcessor, ratios, processorRatios;
    for (int round = 0; round < rounds; ++round) {
        const Timing fill = timedFill(window, downloader);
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
    }
    const int unpainted = paintEveryItem(*window.lv);

    using bench::described;
    using bench::spreadOf;
    std::printf("search_fill: %d videos, %lld URLs, stand-in process on %s, %s, window shown on %s, %d rounds\n",
                Videos, static_cast<long long>(urls.size()), qPrintable(host), bench::BuildKind,
                qPrintable(QApplication::platformName()), rounds);
    std::printf("  fill / curl, per round:            %s  (target <= 1.25)\n",
                qPrintable(described(spreadOf(ratios), 2)));
    std::printf("  fill, ms:                          %s\n", qPrintable(described(spreadOf(fills), 0)));
    std::printf("    of which in DownloadToFile, ms:  %s\n", qPrintable(described(spreadOf(downloads), 0)));
    std::printf("      of which thumbnails, ms:       %s\n", qPrintable(described(spreadOf(thumbnails), 0)));
    std::printf("  curl, same URLs, one connection:   %s\n", qPrintable(described(spreadOf(floors), 0)));
    std::printf("  processor time (user + system), ms: fill %s\n", qPrintable(described(spreadOf(fillProcessor), 0)));
    std::printf("                                      curl %s\n", qPrintable(described(spreadOf(floorProcessor), 0)));
    std::printf("  processor time fill / curl, per round: %s  (target <= 3)\n",
                qPrintable(described(spreadOf(processorRatios), 2)));
    std::printf("  peak resident memory of the client process, every thumbnail painted once: %.1f MiB%s\n",
                bench::peakResidentKiB() / 1024.0,
                unpainted ? qPrintable(QStringLiteral(" (%1 items were never painted)").arg(unpainted)) : "");
    standin.closeWriteChannel(); // the stand-in ends when its input closes
    standin.waitForFinished(10000);
    return unpainted ? 1 : 0;
}
