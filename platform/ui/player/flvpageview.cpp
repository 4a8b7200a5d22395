#include "platform/ui/player/flvpageview.h"

#include "platform/ui/player/playerpage.h"
#include "platform/ui/plaintext.h"

#include <QAudioOutput>
#include <QFile>
#include <QLabel>
#include <QUrl>
#include <QVideoWidget>

namespace platform::ui::player {

namespace {

constexpr QSize movieSize(425, 350);

} // namespace

FlvPageView::FlvPageView(QWidget *parent)
    : QWidget(parent), m_video(new QVideoWidget(this)), m_error(plainLabel(QString(), this)),
      m_player(new QMediaPlayer(this)), m_audio(new QAudioOutput(this))
{
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    m_video->setGeometry(QRect(QPoint(0, 0), movieSize));
    m_error->setGeometry(QRect(QPoint(0, 0), movieSize));
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setWordWrap(true);
    m_error->hide();
    m_player->setVideoOutput(m_video);
    m_player->setAudioOutput(m_audio);
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString &text) {
        if (error != QMediaPlayer::NoError)
            showError(text.isEmpty() ? QStringLiteral("The file cannot be played") : text);
    });
}

FlvPageView::~FlvPageView()
{
    // Stopped before its outputs go, so that the pipeline hands nothing to a half-destroyed widget.
    m_player->stop();
}

void FlvPageView::navigate(const QString &pageFile)
{
    m_player->stop();
    m_error->hide();
    m_error->clear();
    m_video->show();
    m_flvPath.clear();

    QFile page(pageFile);
    if (!page.open(QIODevice::ReadOnly)) {
        showError(QStringLiteral("Cannot open the page %1: %2").arg(pageFile, page.errorString()));
        return;
    }
    const std::optional<QString> path = flvPathOfPage(page.readAll());
    if (!path) {
        showError(QStringLiteral("The page %1 holds no FLV player").arg(pageFile));
        return;
    }
    m_flvPath = *path;
    m_player->setSource(QUrl::fromLocalFile(m_flvPath));
    m_player->play();
}

QString FlvPageView::errorText() const
{
    return m_error->isVisibleTo(this) ? m_error->text() : QString();
}

void FlvPageView::showError(const QString &text)
{
    m_video->hide();
    m_error->setText(text);
    m_error->show();
    emit errorShown(text);
}

} // namespace platform::ui::player
