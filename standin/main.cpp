// klipora-standin: the local stand-in for the video service, as a process.
//
//   klipora-standin [--port P] [--videos N] [--seed S] [--video-size BYTES] [--gzip] [--fault RULE]...
//
//   --port P            port on 127.0.0.1 (default 0: any free port)
//   --videos N          size of the generated catalogue (default 10000, at most 65536: enough for a common
//                       word to fill the client's twenty pages of fifty, built in about a tenth of a second)
//   --seed S            seed of the catalogue (default 1); the same seed and size give the same answers
//   --video-size BYTES  serve every video from /get_video as a synthetic body of this size (a K, M or G
//                       suffix counts in 1024s); without it each video is a small playable FLV file
//   --gzip              send /get_video gzip-encoded
//   --fault RULE        switch a fault on, repeatable: [N*]KIND[:ARG]@PATH[?KEY=VALUE&...] with KIND one of
//                       status:CODE, cut[:BYTES], slow[:MS], trickle[:MS], malformed, empty, close,
//                       total:TEXT, nototal, deep[:LEVELS], endless, big:BYTES (see faultrule.h), e.g.
//                       --fault status:500@/api2_rest?page=3
//
// Once listening it prints one line, "listening on 127.0.0.1:PORT", and serves until SIGTERM or SIGINT, or
// until its standard input is a pipe and the other end closes it (its parent went away). The service host
// is 127.0.0.1:PORT (also the program's web site) and the feed host is localhost:PORT.

#include "standin/faultrule.h"
#include "standin/standinserver.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

bool watchSignals(QCoreApplication &app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return false;
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGTERM, &action, nullptr) != 0 || ::sigaction(SIGINT, &action, nullptr) != 0)
        return false;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    return true;
}

// Only a pipe or socket counts as the parent's line: a terminal or /dev/null on stdin must not stop it.
void watchParentPipe(QCoreApplication &app)
{
    struct stat info = {};
    if (::fstat(STDIN_FILENO, &info) != 0 || !(S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)))
        return;
    auto *notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app, notifier] {
        char buffer[4096];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            notifier->setEnabled(false);
            app.quit();
        }
    });
}

std::optional<qint64> parseSize(QString text)
{
    qint64 unit = 1;
    if (text.endsWith(u'K', Qt::CaseInsensitive))
        unit = 1024;
    else if (text.endsWith(u'M', Qt::CaseInsensitive))
        unit = 1024 * 1024;
    else if (text.endsWith(u'G', Qt::CaseInsensitive))
        unit = 1024 * 1024 * 1024;
    if (unit != 1)
        text.chop(1);
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < 0 || value > std::numeric_limits<qint64>::max() / unit)
        return std::nullopt;
    return value * unit;
}

int fail(const QString &message)
{
    std::fprintf(stderr, "klipora-standin: %s\n", qPrintable(message));
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("klipora-standin"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The local stand-in for the video service, on 127.0.0.1."));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port (0: any free port)."),
                                  QStringLiteral("P"), QStringLiteral("0"));
    const QCommandLineOption videos(QStringLiteral("videos"), QStringLiteral("Videos in the catalogue."),
                                    QStringLiteral("N"), QStringLiteral("10000"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Seed of the catalogue."),
                                  QStringLiteral("S"), QStringLiteral("1"));
    const QCommandLineOption videoSize(QStringLiteral("video-size"),
                                       QStringLiteral("Serve videos as synthetic bodies of this size."),
                                       QStringLiteral("BYTES"));
    const QCommandLineOption gzip(QStringLiteral("gzip"), QStringLiteral("Send videos gzip-encoded."));
    const QCommandLineOption fault(QStringLiteral("fault"), QStringLiteral("Switch a fault on (repeatable)."),
                                   QStringLiteral("RULE"));
    parser.addOptions({port, videos, seed, videoSize, gzip, fault});
    parser.process(app);

    bool ok = false;
    const uint portNumber = parser.value(port).toUInt(&ok);
    if (!ok || portNumber > 65535)
        return fail(QStringLiteral("--port takes a number from 0 to 65535"));
    const int videoCount = parser.value(videos).toInt(&ok);
    if (!ok || videoCount < 0 || videoCount > standin::Catalogue::maxVideos)
        return fail(QStringLiteral("--videos takes a number from 0 to %1").arg(standin::Catalogue::maxVideos));
    const quint32 seedValue = parser.value(seed).toUInt(&ok);
    if (!ok)
        return fail(QStringLiteral("--seed takes a non-negative number"));

    standin::StandinServer server;
    server.setCatalogue(videoCount, seedValue);
    if (parser.isSet(videoSize)) {
        const auto size = parseSize(parser.value(videoSize));
        if (!size)
            return fail(QStringLiteral("--video-size takes a number of bytes, with an optional K, M or G"));
        server.setVideoSize(*size);
    }
    server.setGzip(parser.isSet(gzip));
    for (const QString &text : parser.values(fault)) {
        QString error;
        const auto rule = standin::FaultRule::parse(text, &error);
        if (!rule)
            return fail(error);
        server.addFault(*rule);
    }

    if (!watchSignals(app))
        return fail(QStringLiteral("cannot watch for signals"));
    watchParentPipe(app);

    QString error;
    if (!server.start(quint16(portNumber), &error)) {
        std::fprintf(stderr, "klipora-standin: cannot listen: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("listening on %s\n", qPrintable(server.serviceHost()));
    std::fflush(stdout);

    const int code = app.exec();
    server.stop();
    return code;
}
