// Times filling the result list from a search of 1,000 videos (20 pages of 50) with their thumbnails, against the
// stand-in service running as its own process on 127.0.0.1, offscreen, and reports the process's peak memory.
// Beside it, the same 1,020 URLs fetched one after another by curl in one invocation, which keeps one
// connection: the floor that one request after another allows. Each is measured several times, interleaved,
// after one untimed fill that warms the stand-in's caches.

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
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace client;
using namespace client::list;
using namespace client::service;

namespace {

constexpr int Videos = 1000;
constexpr int Rounds = 5;
// Figures from a build with assertions on are no guide to the program's speed: the report says which this is.
#ifdef NDEBUG
constexpr char BuildKind[] = "release build";
#else
constexpr char BuildKind[] = "debug build (assertions on)";
#endif

qint64 peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromLatin1(status.readAll());
    const auto match = QRegularExpression(QStringLiteral("VmHWM:\\s+(\\d+) kB")).match(text);
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QString joined(const QList<double> &values)
{
    QStringList parts;
    for (double v : values)
        parts.append(QString::number(v, 'f', 0));
    return parts.join(QStringLiteral(", "));
}

// The network's downloader, timed: how much of a fill is spent in downloads.
class TimedDownloader final : public platform::net::FileDownloader
{
public:
    bool downloadToFile(const QString &url, const QString &fileName) override
    {
        QElapsedTimer clock;
        clock.start();
        const bool ok = m_network.downloadToFile(url, fileName);
        nanoseconds += clock.nsecsElapsed();
        return ok;
    }
    qint64 nanoseconds = 0;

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

// One timed fill: the search typed and started as a click would start it. Returns milliseconds, or -1.
double timedFill(TfMain &window, TimedDownloader &downloader)
{
    downloader.nanoseconds = 0;
    window.cxsearch->setText(QStringLiteral(" ")); // no words: the stand-in matches every video
    QElapsedTimer clock;
    clock.start();
    static_cast<QAbstractButton *>(window.btnsearch)->click();
    const double ms = clock.nsecsElapsed() / 1e6;
    if (window.lv->count() != Videos || window.pb->caption() != QStringLiteral("1000/999 Video"))
        return -1;
    return ms;
}

// The same URLs through curl, one invocation, files written like the client writes them. Returns ms, or -1.
double timedCurl(const QStringList &urls, const QString &folder)
{
    QString config;
    for (int i = 0; i < urls.size(); ++i)
        config += QStringLiteral("url = \"%1\"\noutput = \"%2/%3\"\n").arg(urls[i], folder).arg(i);
    QFile file(folder + QStringLiteral("/urls.cfg"));
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    file.write(config.toUtf8());
    file.close();
    QProcess curl;
    curl.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer clock;
    clock.start();
    curl.start(QStringLiteral("curl"), {QStringLiteral("--silent"), QStringLiteral("--show-error"),
                                        QStringLiteral("--fail"), QStringLiteral("--config"), file.fileName()});
    if (!curl.waitForFinished(600000) || curl.exitCode() != 0)
        return -1;
    return clock.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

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

    if (timedFill(window, downloader) < 0) {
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

    // Shown, the list paints an item at every addition and at every processing of messages, as a user sees
    // it; hidden, the same fill without those paints.
    QList<double> shownFills, shownDownloads, hiddenFills, hiddenDownloads, floors;
    for (int round = 0; round < Rounds; ++round) {
        window.show();
        const double shown = timedFill(window, downloader);
        shownDownloads.append(downloader.nanoseconds / 1e6);
        window.hide();
        const double hidden = timedFill(window, downloader);
        hiddenDownloads.append(downloader.nanoseconds / 1e6);
        const double floor = timedCurl(urls, curlFolder.path());
        if (shown < 0 || hidden < 0 || floor < 0) {
            std::fprintf(stderr, "search_fill: round %d failed (fills %.0f and %.0f ms, curl %.0f ms) %s\n",
                         round + 1, shown, hidden, floor, qPrintable(boxes.errors().join(QStringLiteral(" | "))));
            return 1;
        }
        shownFills.append(shown);
        hiddenFills.append(hidden);
        floors.append(floor);
    }

    const double floor = median(floors);
    std::printf("search_fill: %d videos, %lld URLs, stand-in process on %s, %s, offscreen\n", Videos,
                static_cast<long long>(urls.size()), qPrintable(host), BuildKind);
    std::printf("  fill, window shown:                 median %5.0f ms  [%s]  ratio %.2f\n", median(shownFills),
                qPrintable(joined(shownFills)), median(shownFills) / floor);
    std::printf("    of which in DownloadToFile:       median %5.0f ms  [%s]\n", median(shownDownloads),
                qPrintable(joined(shownDownloads)));
    std::printf("  fill, window hidden:                median %5.0f ms  [%s]  ratio %.2f\n", median(hiddenFills),
                qPrintable(joined(hiddenFills)), median(hiddenFills) / floor);
    std::printf("    of which in DownloadToFile:       median %5.0f ms  [%s]\n", median(hiddenDownloads),
                qPrintable(joined(hiddenDownloads)));
    std::printf("  curl, same URLs, one connection:    median %5.0f ms  [%s]  (the floor; target ratio <= 2)\n",
                floor, qPrintable(joined(floors)));
    std::printf("  peak resident memory of the client process: %.1f MiB (target < 200)\n",
                peakResidentKiB() / 1024.0);
    standin.closeWriteChannel(); // the stand-in ends when its input closes
    standin.waitForFinished(10000);
    return 0;
}
