// Times the client from exec to its main window's first frame on screen, round by round against two floors: a bare
// main window built with the same flags (nothing in it, only Qt Widgets loaded), and a comparable plain Qt program
// (bench_startup_comparable: the client's libraries, a main window with the same kinds of elements, one HTTP GET of
// the start-up page and one SQLite file read, none of the client's code). Each round starts the three, in an order
// that changes from round to round, and gives the client's ratio to each floor.
// With --populated the client is timed against itself instead: started from a copy of its program folder whose
// database holds 10,000 favorites and 10,000 history rows with pictures of about 8 KB, the benchmark makes them,
// against a copy whose database is empty, round by round.
// The platform is offscreen unless QT_QPA_PLATFORM says otherwise (under xvfb-run, say QT_QPA_PLATFORM=xcb).
//
// The programs are not changed for it. Qt's widget painting log says when a window's backing store is flushed to
// the screen, which only happens once the window is mapped and exposed: the first "Flushing" line it writes to
// the standard error is the first frame. The program is killed there, so its end is not counted; the shared
// libraries it has mapped by then are counted. The client runs from its build folder, beside its database and
// "Temp" folder, and its start-up page comes from the stand-in.
//
//   bench_startup [ROUNDS [PROGRAM [BARE [COMPARABLE]]]]   (default 30 rounds, the client against both floors)
//   bench_startup --populated [ROUNDS [PROGRAM]]          (default 15 rounds, populated against empty database)

#include "bench/support/rounds.h"
#include "bench/support/storedrows.h"
#include "data/schemafile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QTemporaryDir>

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
constexpr int DefaultPopulatedRounds = 15;
constexpr int WarmUps = 2;
constexpr int FrameTimeoutMs = 30000;
constexpr int StoredRows = 10000;   // of each table, in the populated database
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
    int libraries = 0;  // shared libraries mapped at the first frame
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

// A program to start, with its arguments.
struct Side
{
    const char *name;
    QByteArray program;
    QList<QByteArray> arguments;
    QList<Start> starts;
};

// Whether the text read so far holds the first-frame line.
bool holdsFirstFrame(const QByteArray &text)
{
    return text.contains(FirstFrame);
}

// The shared libraries a process has mapped.
int mappedLibraries(pid_t pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return 0;
    QSet<QByteArray> libraries;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const qsizetype path = line.indexOf('/');
        if (path >= 0 && line.indexOf(".so", path) >= 0)
            libraries.insert(line.mid(path));
    }
    return int(libraries.size());
}

Start timedStart(const Side &side, Environment &environment)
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
    std::vector<char *> arguments{const_cast<char *>(side.program.constData())};
    for (const QByteArray &argument : side.arguments)
        arguments.push_back(const_cast<char *>(argument.constData()));
    arguments.push_back(nullptr);

    const double began = nowMs();
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, side.program.constData(), &actions, nullptr, arguments.data(), environment.pointers());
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
    if (holdsFirstFrame(seen)) {
        start.wallMs = nowMs() - began;
        start.libraries = mappedLibraries(pid);
    }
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

// A copy of the client's program folder in a new folder: the program, a database made from the schema holding
// that many rows in each table, and an empty "Temp" folder. Returns the copied program, or empty.
QByteArray programFolderCopy(const QTemporaryDir &folder, const QByteArray &client, int rowsPerTable)
{
    const QString program = folder.filePath(QFileInfo(QString::fromLocal8Bit(client)).fileName());
    const QString database = folder.filePath(QStringLiteral("varnelo.mdb"));
    if (!folder.isValid() || !QFile::copy(QString::fromLocal8Bit(client), program)
        || !QDir(folder.path()).mkdir(QStringLiteral("Temp")) || !data::createDatabase(data::schemaPath(), database)
        || (rowsPerTable > 0 && bench::addStoredRows(database, rowsPerTable, rowsPerTable) < 0))
        return {};
    return program.toLocal8Bit();
}

// Runs the sides round by round, each round in another order; false when a start gave no first frame.
bool runRounds(std::vector<Side> &sides, int rounds, Environment &environment)
{
    for (int i = 0; i < WarmUps; ++i) {
        for (const Side &side : sides) {
            if (timedStart(side, environment).wallMs < 0) {
                std::fprintf(stderr, "startup: no first frame within %d ms (%s)\n", FrameTimeoutMs,
                             side.program.constData());
                return false;
            }
        }
    }
    for (int round = 0; round < rounds; ++round) {
        for (size_t step = 0; step < sides.size(); ++step) {
            Side &side = sides[(round + step) % sides.size()];
            const Start start = timedStart(side, environment);
            if (start.wallMs < 0) {
                std::fprintf(stderr, "startup: round %d: no first frame (%s)\n", round + 1, side.name);
                return false;
            }
            side.starts.append(start);
        }
    }
    return true;
}

QList<double> figures(const Side &side, double Start::*figure)
{
    QList<double> values;
    for (const Start &start : side.starts)
        values.append(start.*figure);
    return values;
}

QList<double> ratios(const Side &a, const Side &b, double Start::*figure)
{
    QList<double> values;
    for (int i = 0; i < a.starts.size(); ++i)
        values.append(a.starts[i].*figure / b.starts[i].*figure);
    return values;
}

void reportSide(const Side &side)
{
    using bench::described;
    using bench::spreadOf;
    QList<double> libraries;
    for (const Start &start : side.starts)
        libraries.append(start.libraries);
    std::printf("  %-26s wall, ms: %s\n", side.name, qPrintable(described(spreadOf(figures(side, &Start::wallMs)), 1)));
    std::printf("  %-26s processor (user + system), ms: %s\n", "",
                qPrintable(described(spreadOf(figures(side, &Start::processorMs)), 1)));
    std::printf("  %-26s peak resident memory, MiB: %s;  shared libraries: %.0f\n", "",
                qPrintable(described(spreadOf(figures(side, &Start::peakMiB)), 1)), spreadOf(libraries).median);
}

void reportRatios(const Side &a, const Side &b, const char *target)
{
    using bench::described;
    using bench::spreadOf;
    std::printf("  %s / %s, per round: wall %s%s\n", a.name, b.name,
                qPrintable(described(spreadOf(ratios(a, b, &Start::wallMs)), 2)), target);
    std::printf("  %*s processor %s\n", int(std::strlen(a.name) + std::strlen(b.name) + 15), "",
                qPrintable(described(spreadOf(ratios(a, b, &Start::processorMs)), 2)));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    const bool populated = !arguments.isEmpty() && arguments.first() == QLatin1String("--populated");
    if (populated)
        arguments.removeFirst();
    const int rounds = arguments.size() > 0 ? std::max(1, arguments[0].toInt())
                                            : (populated ? DefaultPopulatedRounds : DefaultRounds);
    // Other programs may be named, to compare two builds, say.
    const QByteArray client = arguments.size() > 1 ? arguments[1].toLocal8Bit() : QByteArray(KLIPORA_CLIENT_PATH);
    const QByteArray bare = arguments.size() > 2 ? arguments[2].toLocal8Bit() : QByteArray(KLIPORA_BARE_PATH);
    const QByteArray comparable =
        arguments.size() > 3 ? arguments[3].toLocal8Bit() : QByteArray(KLIPORA_COMPARABLE_PATH);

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

    QTemporaryDir emptyFolder, populatedFolder;
    std::vector<Side> sides;
    if (populated) {
        const QByteArray withRows = programFolderCopy(populatedFolder, client, StoredRows);
        const QByteArray without = programFolderCopy(emptyFolder, client, 0);
        if (withRows.isEmpty() || without.isEmpty()) {
            std::fprintf(stderr, "startup: the program folders could not be made\n");
            return 1;
        }
        sides.push_back({"populated database", withRows, {}, {}});
        sides.push_back({"empty database", without, {}, {}});
    } else {
        const QByteArray page = QStringLiteral("http://127.0.0.1:%1/klipora/navigate.asp").arg(port).toLatin1();
        const QByteArray database =
            QFileInfo(QString::fromLocal8Bit(client)).dir().filePath(QStringLiteral("varnelo.mdb")).toLocal8Bit();
        sides.push_back({"client", client, {}, {}});
        sides.push_back({"bare window", bare, {}, {}});
        sides.push_back({"comparable program", comparable, {page, database}, {}});
    }
    const bool ran = runRounds(sides, rounds, environment);
    standin.closeWriteChannel(); // the stand-in ends when its input closes
    standin.waitForFinished(10000);
    if (!ran)
        return 1;

    std::printf("startup: exec to the main window's first frame, %s, platform %s, %d rounds\n", bench::BuildKind,
                qPrintable(platform), rounds);
    if (populated) {
        std::printf("  the client with %d favorites and %d history rows (pictures of about 8 KB) against an empty "
                    "database\n", StoredRows, StoredRows);
        reportRatios(sides[0], sides[1], "  (target <= 1.3)");
        const double extra = bench::spreadOf(figures(sides[0], &Start::peakMiB)).median
            - bench::spreadOf(figures(sides[1], &Start::peakMiB)).median;
        std::printf("  peak resident memory, populated - empty (medians): %.1f MiB  (target <= 30)\n", extra);
    } else {
        reportRatios(sides[0], sides[1], "");
        reportRatios(sides[0], sides[2], "  (target <= 1.15)");
    }
    for (const Side &side : sides)
        reportSide(side);
    return 0;
}
