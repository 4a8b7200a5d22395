#include "mainwindowfixture.h"

#include <QDir>
#include <QTcpServer>

namespace {

quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

MainWindowFixture::MainWindowFixture(const QString &serviceHost, Downloads downloads)
{
    if (downloads == Downloads::Recorded)
        m_installed.emplace(downloader);
    QDir(m_dir.path()).mkdir(QStringLiteral("Temp"));
    const ClientSettings settings{serviceHost, QStringLiteral("feed.test"),
                                  QStringLiteral("127.0.0.1:%1").arg(closedPort()), QStringLiteral("ABCDEFGHIJ1")};
    m_window = std::make_unique<TfMain>(settings, appPath());
    boxes.boxes.clear();
    downloader.clearRecord();
}
