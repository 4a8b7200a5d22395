// Places the empty database and the thumbnail folder beside the program, as an installer would, when they
// are missing. Never overwrites what is there.
#include "data/schemafile.h"
#include "platform/core/failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() != 4) {
        err << "usage: klipora-makedb SCHEMA DATABASE TEMP-FOLDER\n";
        return 2;
    }
    // The folder first: it also makes the program folder when the program is not built yet.
    if (!QDir().mkpath(args[3])) {
        err << "cannot create " << args[3] << '\n';
        return 1;
    }
    try {
        data::createDatabase(args[1], args[2]);
    } catch (const platform::core::Failure &failure) {
        err << args[2] << ": " << failure.message() << '\n';
        return 1;
    }
    return 0;
}
