#include "tests/support/fakeopener.h"

#include "tests/support/testfiles.h"

#include <QFile>

namespace testsupport {

namespace {

bool writeScript(const QString &path, const QByteArray &body)
{
    return writeFile(path, "#!/bin/sh\n" + body)
        && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

FakeOpener::FakeOpener(Kind kind) : m_path(qgetenv("PATH"))
{
    if (!m_dir.isValid())
        return;
    const QByteArray dir = m_dir.path().toUtf8();
    // Marks its start and keeps the address it was given, each in a file of the folder.
    const QByteArray begin = "cd '" + dir + "' || exit 9\n: > started\nprintf '%s' \"$1\" > address\n";
    QByteArray body;
    switch (kind) {
    case Kind::Missing: break;
    case Kind::Fails: body = begin + ": > ended\nexit 3\n"; break;
    case Kind::Crashes: body = begin + ": > ended\nkill -KILL $$\n"; break;
    case Kind::Succeeds: body = begin + ": > ended\nexit 0\n"; break;
    case Kind::RunsUntilStopped:
        // Ends too when the folder is gone, so that it never outlives its test.
        body = begin + "while [ -e started ] && [ ! -e stop ]; do /bin/sleep 0.02; done\n: > ended\nexit 3\n";
        break;
    }
    m_valid = writeScript(file("xdg-mime"), "exit 0\n") && (body.isEmpty() || writeScript(file("xdg-open"), body));
    qputenv("PATH", dir);
}

FakeOpener::~FakeOpener()
{
    stop();
    qputenv("PATH", m_path);
}

bool FakeOpener::started() const
{
    return QFile::exists(file("started"));
}

bool FakeOpener::ended() const
{
    return QFile::exists(file("ended"));
}

QString FakeOpener::address() const
{
    return QString::fromUtf8(readFile(file("address")));
}

void FakeOpener::stop()
{
    static_cast<void>(writeFile(file("stop"), {}));
}

} // namespace testsupport
