// Opens the address it is given in the program for web pages, and ends as soon as that program has started
// (the fake program marks its start in the folder on PATH).
#include "platform/shell/browser.h"

#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QTimer>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const QString started = QString::fromLocal8Bit(qgetenv("PATH")) + QStringLiteral("/started");
    platform::shell::openInBrowser(QString::fromLocal8Bit(argv[1]), &app, [] { QCoreApplication::exit(1); });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&started] {
        if (QFile::exists(started))
            QCoreApplication::quit();
    });
    poll.start(10);
    QTimer::singleShot(8000, &app, [] { QCoreApplication::exit(3); });
    return app.exec();
}
