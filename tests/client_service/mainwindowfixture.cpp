#include "mainwindowfixture.h"

#include "tests/support/closedport.h"

#include <QDir>

MainWindowFixture::MainWindowFixture(const QString &serviceHost, Downloads downloads, const QString &feedHost)
{
    if (downloads == Downloads::Recorded)
        m_installed.emplace(downloader);
    QDir(m_dir.path()).mkdir(QStringLiteral("Temp"));
    const QString closedSite = QStringLiteral("127.0.0.1:%1").arg(testsupport::closedPort());
    const ClientSettings settings{serviceHost, feedHost, closedSite, QStringLiteral("ABCDEFGHIJ1")};
    m_window = std::make_unique<TfMain>(settings, appPath());
    boxes.boxes.clear();
    downloader.clearRecord();
}
