// Times the client from exec to its main window's first frame on screen, against a bare main window built with
// the same flags, round by round: each round starts the client and then the bare window and gives its own ratio.
// The platform is offscreen unless QT_QPA_PLATFORM says otherwise (under xvfb-run, say QT_QPA_PLATFORM=xcb).
//
// The programs are not changed for it. Qt's widget painting log says when a window's backing store is flushed to
// the screen, which only happens once the window is mapped and exposed: the first "Flushing" line it writes to
// the standard error is the first frame. The program is killed there, so its end is not counted. The client runs
// from its build folder, beside its database and "Temp" folder, and its start-up page comes from the stand-in.
//
//   bench_startup [ROUNDS [PROGRAM [FLOOR]]]      (default 30 rounds, the client against the bare window)

#include "bench/support/rounds.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int DefaultRounds = 30;
constexpr int WarmUps = 2;
constexpr int FrameTimeoutMs = 30000;
constexpr char FirstFrame[] = "qt.widgets.painting: Flushing";

double nowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// One start: exec to first frame, and the processor time and peak memory of the process up to then.
struct Start
{
    double wallMs = -1; // -1: no first frame came
    double processorMs = 0;
    double peakMiB = 0;
};

// The environment as "NAME=value" texts, kept alive for a spawn.
class Environment
{
public:
    explicit Environment(const QProcessEnvironment &environment)
    {
        for (const QString &entry : environment.toStringList())
            m_texts.push_back(entry.toLocal8Bit());
        for (QByteArray &text : m_texts)
            m_pointers.push_back(text.data());
        m_pointers.push_back(nullptr);
    }
    char *const *pointers() { return m_pointers.data(); }

private:
    std::vector<QByteArray> m_texts;
    std::vector<char *> m_pointers;
};

// Whether the text read so far holds the first-frame line.
bool holdsFirstFrame(const QByteArray &text)
{
    return text.contains(FirstFrame);
}

Start timedStart(const QByteArray &program, Environment &environment)
{
    Start start;
    int errors[2];
    if (pipe2(errors, O_CLOEXEC) != 0)
        return start;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, errors[1], 2);
    char *const arguments[] = {const_cast<char *>(program.constData()), nullptr};

    const double began = nowMs();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.constData(), &actions, nullptr, arguments, environment.pointers());
    posix_spawn_file_actions_destroy(&actions);
    close(errors[1]);
    if (spawned != 0) {
        close(errors[0]);
        return start;
    }

    // The line may come split over reads; only the tail of what came before can hold its start.
    QByteArray seen;
    char buffer[4096];
    pollfd readable{errors[0], POLLIN, 0};
    while (!holdsFirstFrame(seen)) {
        const double left = FrameTimeoutMs - (nowMs() - began);
        if (left <= 0 || poll(&readable, 1, int(left) + 1) <= 0)
            break;
        const ssize_t n = read(errors[0], buffer, sizeof buffer);
        if (n <= 0)
            break; // the program ended without a frame
        seen = seen.right(int(sizeof FirstFrame)) + QByteArray(buffer, n);
    }
    if (holdsFirstFrame(seen))
        start.wallMs = nowMs() - began;
    kill(pid, SIGKILL); // the process this benchmark started, by its id
    close(errors[0]);
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    start.processorMs = bench::milliseconds(usage.ru_utime) + bench::milliseconds(usage.ru_stime);
    start.peakMiB = double(usage.ru_maxrss) / 1024.0;
    return start;
}

// Starts the stand-in and returns its port, or an empty text.
QString startStandin(QProcess &standin)
{
    standin.setProgram(QStringLiteral(KLIPORA_STANDIN_PATH));
    standin.setArguments({QStringLiteral("--port"), QStringLiteral("0")});
    standin.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    standin.start(); // its standard input stays a pipe: it ends with this process
    if (!standin.waitForStarted(10000) || !standin.waitForReadyRead(10000))
        return {};
    const QString line = QString::fromLatin1(standin.readLine()).trimmed();
    const QString prefix = QStringLiteral("listening on 127.0.0.1:");
    return line.startsWith(prefix) ? line.mid(prefix.size()) : QString();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : DefaultRounds;

    QProcess standin;
    const QString port = startStandin(standin);
    if (port.isEmpty()) {
        std::fprintf(stderr, "startup: the stand-in did not start (%s)\n", KLIPORA_STANDIN_PATH);
        return 1;
    }

    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    if (variables.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty())
        variables.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QString platform = variables.value(QStringLiteral("QT_QPA_PLATFORM"));
    variables.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.widgets.painting.info=true"));
    variables.remove(QStringLiteral("QT_MESSAGE_PATTERN")); // the line is looked for as Qt writes it by default
    variables.insert(QStringLiteral("KLIPORA_SERVICE_HOST"), QStringLiteral("127.0.0.1:") + port);
    variables.insert(QStringLiteral("KLIPORA_FEED_HOST"), QStringLiteral("localhost:") + port);
    variables.insert(QStringLiteral("KLIPORA_SITE_HOST"), QStringLiteral("127.0.0.1:") + port);
    Environment environment(variables);

    // Other programs may be named, to compare two builds, say.
    const QByteArray client = argc > 2 ? QByteArray(argv[2]) : QByteArray(KLIPORA_CLIENT_PATH);
    const QByteArray bare = argc > 3 ? QByteArray(argv[3]) : QByteArray(KLIPORA_BARE_PATH);
    for (int i = 0; i < WarmUps; ++i) {
        if (timedStart(client, environment).wallMs < 0 || timedStart(bare, environment).wallMs < 0) {
            std::fprintf(stderr, "startup: no first frame within %d ms (%s, %s)\n", FrameTimeoutMs,
                         client.constData(), bare.constData());
            return 1;
        }
    }

    QList<double> clientMs, bareMs, ratios, clientProcessor, bareProcessor, processorRatios, clientPeak, barePeak;
    for (int round = 0; round < rounds; ++round) {
        const Start a = timedStart(client, environment);
        const Start b = timedStart(bare, environment);
        if (a.wallMs < 0 || b.wallMs < 0) {
            std::fprintf(stderr, "startup: round %d: no first frame (client %.0f ms, bare %.0f ms)\n", round + 1,
                         a.wallMs, b.wallMs);
            return 1;
        }
        clientMs.append(a.wallMs);
        bareMs.append(b.wallMs);
        ratios.append(a.wallMs / b.wallMs);
        clientProcessor.append(a.processorMs);
        bareProcessor.append(b.processorMs);
        processorRatios.append(a.processorMs / b.processorMs);
        clientPeak.append(a.peakMiB);
        barePeak.append(b.peakMiB);
    }
    standin.closeWriteChannel(); // the stand-in ends when its input closes
    standin.waitForFinished(10000);

    using bench::described;
    using bench::spreadOf;
    std::printf("startup: exec to the main window's first frame, %s, platform %s, %d rounds\n", bench::BuildKind,
                qPrintable(platform), rounds);
    std::printf("  client / bare window, per round:   %s  (target <= 1.3)\n",
                qPrintable(described(spreadOf(ratios), 2)));
    std::printf("  client, ms:                        %s\n", qPrintable(described(spreadOf(clientMs), 1)));
    std::printf("  bare window, ms:                   %s\n", qPrintable(described(spreadOf(bareMs), 1)));
    std::printf("  processor time (user + system), ms: client %s\n",
                qPrintable(described(spreadOf(clientProcessor), 1)));
    std::printf("                                      bare   %s\n", qPrintable(described(spreadOf(bareProcessor), 1)));
    std::printf("  processor time client / bare, per round: %s\n", qPrintable(described(spreadOf(processorRatios), 2)));
    std::printf("  peak resident memory, MiB: client %.1f, bare window %.1f (medians)\n", spreadOf(clientPeak).median,
                spreadOf(barePeak).median);
    return 0;
}
