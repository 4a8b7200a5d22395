// Times the download of a video from the stand-in service, running as its own process on 127.0.0.1, through the
// program's downloader as the program uses it (its own settings: two ranges on two threads; its progress bar
// bound and shown), and beside it, in the same rounds, `curl -o` (one stream) and `aria2c -x2 -s2` (two
// ranges) fetching the same URL into the same folder. Then a gzip-encoded body, decoded into the file, against
// `curl --compressed`. The order of the tools turns from round to round. Reported: the median and the spread of
// the per-round ratios of throughput, each tool's processor time (user + system) beside its wall time, and peak
// resident memory.
//
//   bench_flv_download [--rounds N] [--size MiB] [--gzip-size MiB] [--folder DIR] [--downloader-only]
//
// --downloader-only runs the program's downloader alone, as a subject for a profiler.

#include "bench/support/offscreen.h"
#include "bench/support/rounds.h"
#include "platform/net/download/downloader.h"
#include "platform/net/httpfetch.h"
#include "platform/net/navigator.h"
#include "platform/ui/download/progressbar.h"
#include "platform/ui/loop/messageloop.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {


constexpr double MiB = 1024.0 * 1024.0;

struct Run
{
    double wallMs = -1;
    double cpuMs = 0;       // user + system of the tool (for the downloader: the whole bench process meanwhile)
    double peakMiB = 0;     // peak resident memory of the tool's process
    bool ok() const { return wallMs > 0; }
};

double toMs(const timeval &t)
{
    return t.tv_sec * 1e3 + t.tv_usec / 1e3;
}

double cpuMsOf(const rusage &usage)
{
    return toMs(usage.ru_utime) + toMs(usage.ru_stime);
}

// Starts the tools and measures them. A child's peak memory as the kernel reports it starts from its parent's
// peak at the fork (it is handed on through fork and exec), so the tools are started from a small process forked
// off before this one has grown: it reads one command at a time from a pipe (arguments separated by NUL bytes,
// ended by an empty one), runs it to its end with fork, exec and wait4, and writes back its wall time, processor
// time and peak memory.
class Launcher
{
public:
    // Call first thing in main(): forks the launcher. False when that failed.
    bool start()
    {
        int commands[2], results[2];
        if (::pipe2(commands, O_CLOEXEC) != 0 || ::pipe2(results, O_CLOEXEC) != 0)
            return false;
        m_pid = ::fork();
        if (m_pid < 0)
            return false;
        if (m_pid == 0) {
            ::close(commands[1]);
            ::close(results[0]);
            serve(commands[0], results[1]);
            ::_exit(0);
        }
        ::close(commands[0]);
        ::close(results[1]);
        m_commands = commands[1];
        m_results = ::fdopen(results[0], "r");
        return m_results != nullptr;
    }

    ~Launcher()
    {
        if (m_pid > 0) {
            ::close(m_commands);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_results)
            ::fclose(m_results);
    }

    Run run(const QStringList &arguments)
    {
        QByteArray message;
        for (const QString &argument : arguments)
            message += argument.toLocal8Bit() + '\0';
        message += '\0';
        if (::write(m_commands, message.constData(), size_t(message.size())) != message.size())
            return {};
        double wallMs = 0, cpuMs = 0;
        long peakKiB = 0;
        int status = -1;
        if (std::fscanf(m_results, "%lf %lf %ld %d", &wallMs, &cpuMs, &peakKiB, &status) != 4)
            return {};
        if (status != 0) {
            std::fprintf(stderr, "flv_download: %s ended with %d\n", qPrintable(arguments.first()), status);
            return {};
        }
        return {wallMs, cpuMs, peakKiB / 1024.0};
    }

private:
    [[noreturn]] static void serve(int commands, int results)
    {
        FILE *in = ::fdopen(commands, "r");
        FILE *out = ::fdopen(results, "w");
        for (;;) {
            std::vector<std::string> arguments;
            std::string current;
            for (;;) {
                const int c = std::fgetc(in);
                if (c == EOF)
                    ::_exit(0);
                if (c != 0) {
                    current += char(c);
                } else if (current.empty()) {
                    break;
                } else {
                    arguments.push_back(current);
                    current.clear();
                }
            }
            std::vector<char *> argv;
            for (std::string &argument : arguments)
                argv.push_back(argument.data());
            argv.push_back(nullptr);
            timespec begin{}, end{};
            ::clock_gettime(CLOCK_MONOTONIC, &begin);
            const pid_t pid = ::fork();
            if (pid == 0) {
                const int null = ::open("/dev/null", O_RDONLY);
                ::dup2(null, 0);
                ::execvp(argv[0], argv.data());
                ::_exit(127);
            }
            int status = 0;
            rusage usage{};
            if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid)
                status = -1;
            ::clock_gettime(CLOCK_MONOTONIC, &end);
            const double wall = (end.tv_sec - begin.tv_sec) * 1e3 + (end.tv_nsec - begin.tv_nsec) / 1e6;
            const int code = status < 0 ? -1 : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            std::fprintf(out, "%f %f %ld %d\n", wall, cpuMsOf(usage), usage.ru_maxrss, code);
            std::fflush(out);
        }
    }

    pid_t m_pid = -1;
    int m_commands = -1;
    FILE *m_results = nullptr;
};

Run runDownloader(const QString &url, const QString &file)
{
    platform::net::download::Downloader downloader; // the program's settings
    platform::ui::download::ProgressBar bar;         // bound and shown, as in the program's window
    bar.setInternetControl(&downloader);
    bar.setProgressSplit(50);
    bar.show();
    downloader.setUrl(url);
    downloader.setLocalFolder(QFileInfo(file).path() + QLatin1Char('/'));
    downloader.setLocalFile(file);
    bench::resetPeakMemory();
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    QElapsedTimer clock;
    clock.start();
    downloader.start();
    platform::ui::loop::processMessagesUntil([&] { return !downloader.isBusy(); }, 600000);
    Run run;
    const double wall = clock.nsecsElapsed() / 1e6;
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    if (downloader.status() != platform::net::download::Status::Success) {
        std::fprintf(stderr, "flv_download: the downloader failed: %s\n", qPrintable(downloader.errorText()));
        return run;
    }
    run.wallMs = wall;
    run.cpuMs = cpuMsOf(after) - cpuMsOf(before);
    run.peakMiB = bench::peakResidentKiB() / 1024.0;
    return run;
}

struct Standin
{
    QProcess process;
    QString host;

    bool start(const QStringList &arguments)
    {
        process.setProgram(QStringLiteral(KLIPORA_STANDIN_PATH));
        process.setArguments(arguments);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(); // its standard input stays a pipe: it ends with this process
        if (!process.waitForStarted(10000) || !process.waitForReadyRead(60000))
            return false;
        const QString line = QString::fromLatin1(process.readLine()).trimmed();
        const QString prefix = QStringLiteral("listening on ");
        host = line.startsWith(prefix) ? line.mid(prefix.size()) : QString();
        return !host.isEmpty();
    }
    ~Standin()
    {
        process.closeWriteChannel();
        process.waitForFinished(10000);
    }
};

// The video's download address, found as the program finds it: a video id from a list answer, then the value
// t from the address that the service's player address leads to.
QString videoUrl(const QString &host)
{
    const auto list = platform::net::fetch(
        QUrl(QStringLiteral("http://%1/api2_rest?method=youtube.videos.list_featured&dev_id=ABCDEFGHIJ1").arg(host)));
    const auto id = QRegularExpression(QStringLiteral("<id>([^<]+)</id>")).match(QString::fromUtf8(list.body));
    if (!id.hasMatch())
        return {};
    platform::net::Navigator navigator;
    navigator.navigate(QStringLiteral("http://%1/v/%2").arg(host, id.captured(1)));
    platform::ui::loop::processMessagesUntil([&] { return navigator.readyState() == platform::net::Navigator::ReadyState::Complete; }, 10000);
    const QString location = navigator.locationUrl();
    const qsizetype at = location.indexOf(QStringLiteral("&t="));
    if (at < 0)
        return {};
    return QStringLiteral("http://%1/get_video?video_id=%2&t=%3").arg(host, id.captured(1), location.mid(at + 3));
}

bool sameFiles(const QString &a, const QString &b)
{
    QFile first(a), second(b);
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly) || first.size() != second.size())
        return false;
    while (!first.atEnd()) {
        if (first.read(1 << 22) != second.read(1 << 22))
            return false;
    }
    return true;
}

struct Tool
{
    QString name;
    std::function<Run(const QString &url, const QString &file)> run;
    QList<Run> runs;
};

// Runs every tool once a round, in an order that turns each round, each into its own file that is removed
// afterwards; in the first round the files are compared with the first tool's. False when a run failed.
bool measure(QList<Tool> &tools, const QString &url, const QString &folder, qint64 size, int rounds)
{
    for (int round = 0; round < rounds; ++round) {
        QStringList files;
        for (int k = 0; k < tools.size(); ++k) {
            const int t = (round + k) % tools.size();
            Tool &tool = tools[t];
            const QString file = QDir(folder).filePath(QStringLiteral("%1.flv").arg(t));
            QFile::remove(file);
            const Run run = tool.run(url, file);
            if (!run.ok() || QFileInfo(file).size() != size) {
                std::fprintf(stderr, "flv_download: %s failed in round %d (size %lld)\n", qPrintable(tool.name),
                             round + 1, static_cast<long long>(QFileInfo(file).size()));
                return false;
            }
            tool.runs.append(run);
            files.append(file);
        }
        if (round == 0) {
            for (int t = 1; t < tools.size(); ++t) {
                if (!sameFiles(QDir(folder).filePath(QStringLiteral("0.flv")), QDir(folder).filePath(QStringLiteral("%1.flv").arg(t)))) {
                    std::fprintf(stderr, "flv_download: %s wrote another file than %s\n", qPrintable(tools[t].name),
                                 qPrintable(tools[0].name));
                    return false;
                }
            }
        }
        for (const QString &file : files)
            QFile::remove(file);
        QDir(folder).removeRecursively(); // aria2c's control files
        QDir().mkpath(folder);
    }
    return true;
}

void report(const QList<Tool> &tools, qint64 size)
{
    for (const Tool &tool : tools) {
        QList<double> rates, walls, cpus, peaks;
        for (const Run &run : tool.runs) {
            rates.append(size / MiB / (run.wallMs / 1e3));
            walls.append(run.wallMs);
            cpus.append(run.cpuMs);
            peaks.append(run.peakMiB);
        }
        std::printf("  %-22s MiB/s: %s\n  %-22s wall %5.0f ms  cpu, ms: %s  peak %6.1f MiB\n", qPrintable(tool.name),
                    qPrintable(bench::described(bench::spreadOf(rates), 0)), "", bench::spreadOf(walls).median,
                    qPrintable(bench::described(bench::spreadOf(cpus), 0)), *std::max_element(peaks.begin(), peaks.end()));
    }
    const Tool &program = tools.first();
    for (int t = 1; t < tools.size(); ++t) {
        QList<double> ratios;
        for (int round = 0; round < program.runs.size(); ++round)
            ratios.append(tools[t].runs[round].wallMs / program.runs[round].wallMs); // throughput ratio
        std::printf("  throughput, %s / %s, per round: %s\n", qPrintable(program.name), qPrintable(tools[t].name),
                    qPrintable(bench::described(bench::spreadOf(ratios), 2)));
    }
}

} // namespace

int main(int argc, char **argv)
{
    Launcher launcher;
    if (!launcher.start()) {
        std::fprintf(stderr, "flv_download: cannot fork the launcher\n");
        return 1;
    }
    bench::offscreenUnlessSet();
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption roundsOption(QStringLiteral("rounds"), QStringLiteral("Rounds."), QStringLiteral("N"), QStringLiteral("7"));
    const QCommandLineOption sizeOption(QStringLiteral("size"), QStringLiteral("Plain video, MiB."), QStringLiteral("MiB"), QStringLiteral("512"));
    const QCommandLineOption gzipOption(QStringLiteral("gzip-size"), QStringLiteral("Gzip video, MiB."), QStringLiteral("MiB"), QStringLiteral("256"));
    const QCommandLineOption folderOption(QStringLiteral("folder"), QStringLiteral("Where the files go."), QStringLiteral("DIR"));
    const QCommandLineOption aloneOption(QStringLiteral("downloader-only"), QStringLiteral("Run the downloader alone."));
    parser.addOptions({roundsOption, sizeOption, gzipOption, folderOption, aloneOption});
    parser.addHelpOption();
    parser.process(app);
    const int rounds = qMax(1, parser.value(roundsOption).toInt());
    const qint64 size = parser.value(sizeOption).toLongLong() * 1024 * 1024;
    const qint64 gzipSize = parser.value(gzipOption).toLongLong() * 1024 * 1024;

    QTemporaryDir temporary(parser.isSet(folderOption) ? parser.value(folderOption) + QStringLiteral("/flv_download-XXXXXX")
                                                        : QDir::tempPath() + QStringLiteral("/flv_download-XXXXXX"));
    if (!temporary.isValid()) {
        std::fprintf(stderr, "flv_download: no folder for the files\n");
        return 1;
    }
    const QString folder = temporary.filePath(QStringLiteral("files"));
    QDir().mkpath(folder);

    Standin plain, gzip;
    if (!plain.start({QStringLiteral("--videos"), QStringLiteral("10"), QStringLiteral("--video-size"), QString::number(size)})
        || !gzip.start({QStringLiteral("--videos"), QStringLiteral("10"), QStringLiteral("--gzip"), QStringLiteral("--video-size"),
                        QString::number(gzipSize)})) {
        std::fprintf(stderr, "flv_download: the stand-in did not start (%s)\n", KLIPORA_STANDIN_PATH);
        return 1;
    }
    const QString plainUrl = videoUrl(plain.host);
    const QString gzipUrl = videoUrl(gzip.host);
    if (plainUrl.isEmpty() || gzipUrl.isEmpty()) {
        std::fprintf(stderr, "flv_download: no download address from the stand-in\n");
        return 1;
    }
    const qint64 baseline = bench::statusKiB("VmRSS");

    const auto downloader = [](const QString &url, const QString &file) { return runDownloader(url, file); };
    const auto curl = [&launcher](const QString &url, const QString &file) {
        return launcher.run({QStringLiteral("curl"), QStringLiteral("--silent"), QStringLiteral("--show-error"), QStringLiteral("--fail"),
                        QStringLiteral("-o"), file, url});
    };
    const auto curlCompressed = [&launcher](const QString &url, const QString &file) {
        return launcher.run({QStringLiteral("curl"), QStringLiteral("--silent"), QStringLiteral("--show-error"), QStringLiteral("--fail"),
                        QStringLiteral("--compressed"), QStringLiteral("-o"), file, url});
    };
    const auto aria2c = [&launcher](const QString &url, const QString &file) {
        return launcher.run({QStringLiteral("aria2c"), QStringLiteral("-x2"), QStringLiteral("-s2"), QStringLiteral("--quiet"),
                        QStringLiteral("--allow-overwrite=true"), QStringLiteral("--auto-file-renaming=false"),
                        QStringLiteral("-d"), QFileInfo(file).path(), QStringLiteral("-o"), QFileInfo(file).fileName(), url});
    };

    std::printf("flv_download: stand-in processes on %s and %s, %s, %d rounds, files in %s\n", qPrintable(plain.host),
                qPrintable(gzip.host), bench::BuildKind, rounds, qPrintable(folder));
    std::printf("  resident memory of this process before the runs: %.1f MiB\n", baseline / 1024.0);

    const bool alone = parser.isSet(aloneOption);
    QList<Tool> plainTools{{QStringLiteral("downloader"), downloader, {}}, {QStringLiteral("curl -o"), curl, {}},
                           {QStringLiteral("aria2c -x2 -s2"), aria2c, {}}};
    if (alone)
        plainTools.resize(1);
    if (!measure(plainTools, plainUrl, folder, size, rounds))
        return 1;
    std::printf("%lld MiB video, plain (targets: downloader >= 1.0 x curl, peak < 64 MiB):\n",
                static_cast<long long>(size >> 20));
    report(plainTools, size);

    QList<Tool> gzipTools{{QStringLiteral("downloader, gzip"), downloader, {}},
                          {QStringLiteral("curl --compressed"), curlCompressed, {}}};
    if (alone)
        gzipTools.resize(1);
    if (!measure(gzipTools, gzipUrl, folder, gzipSize, rounds))
        return 1;
    std::printf("%lld MiB video, gzip-encoded, decoded into the file (target: downloader >= 0.9 x curl):\n",
                static_cast<long long>(gzipSize >> 20));
    report(gzipTools, gzipSize);
    return 0;
}
