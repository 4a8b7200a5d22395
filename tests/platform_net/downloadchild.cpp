// Downloads one address into one file with the downloader, and waits: a transfer for a test to kill in the middle,
// as the user's system may kill the program.
//
//   klipora-download-child URL FILE

#include "platform/net/download/downloader.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: klipora-download-child URL FILE\n");
        return 2;
    }
    platform::net::download::Downloader downloader;
    downloader.setTimeOut(120000);
    downloader.setUrl(arguments[1]);
    downloader.setLocalFile(arguments[2]);
    try {
        downloader.start();
    } catch (const std::exception &failure) {
        std::fprintf(stderr, "klipora-download-child: %s\n", failure.what());
        return 1;
    }
    return QCoreApplication::exec();
}
