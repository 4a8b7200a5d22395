/*
 * Builds a fixed-size movie area with a title, a stacked screen showing either the video or an
 * error label, and the playback controls, all driven by one QMediaPlayer. navigate() resets the
 * view, reads the page's FlashVars and starts playback. Failures from reading the page and from
 * the player both go through showError(), which swaps the video for the message and hides the
 * controls. m_failed then makes later player errors ignored until the next navigate().
 */
#include "platform/ui/player/flvpageview.h"

#include "platform/ui/player/moviecontrols.h"
#include "platform/ui/player/playerpage.h"
#include "platform/ui/player/playfailure.h"
#include "platform/ui/plaintext.h"

#include <QAudioOutput>
#include <QFile>
#include <QLabel>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoWidget>

namespace platform::ui::player {

namespace {

// The same width and height the player page gives its embed.
constexpr QSize movieSize(425, 350);

void fillWith(QWidget &widget, const QColor &colour)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, colour);
    widget.setPalette(palette);
    // A plain QWidget does not paint its Window colour unless asked to, so without this the
    // palette change would not show.
    widget.setAutoFillBackground(true);
}

} // namespace

FlvPageView::FlvPageView(QWidget *parent)
    : QWidget(parent), m_player(new QMediaPlayer(this)), m_audio(new QAudioOutput(this)), m_movie(new QWidget(this)),
      m_title(plainLabel(QString(), m_movie)), m_screen(new QStackedWidget(m_movie)),
      m_video(new QVideoWidget(m_screen)), m_error(plainLabel(QString(), m_screen)),
      m_controls(new MovieControls(m_player, m_movie))
{
    fillWith(*this, Qt::white);
    m_movie->setObjectName(QStringLiteral("movie"));
    m_movie->setGeometry(QRect(QPoint(0, 0), movieSize));
    fillWith(*m_movie, palette().color(QPalette::Button));

    m_title->setObjectName(QStringLiteral("title"));
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_title->setContentsMargins(6, 3, 6, 3);
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setWordWrap(true);
    m_error->setContentsMargins(12, 12, 12, 12);
    fillWith(*m_error, Qt::white);
    m_screen->addWidget(m_video);
    m_screen->addWidget(m_error);

    auto *column = new QVBoxLayout(m_movie);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_title);
    column->addWidget(m_screen, 1);
    column->addWidget(m_controls);

    m_player->setVideoOutput(m_video);
    m_player->setAudioOutput(m_audio);
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString &text) {
        // One failure may be reported several times, first in the player's most telling words.
        if (error == QMediaPlayer::NoError || m_failed)
            return;
        // The reason comes from the file on disk first and the player's error kind second; the
        // player's own text is added after it.
        showError(cannotPlayText(m_flvPath, whyNotPlayed(m_flvPath, error), text));
    });
}

FlvPageView::~FlvPageView()
{
    // Stopped before its outputs go, so that the pipeline hands nothing to a half-destroyed widget.
    m_player->stop();
}

void FlvPageView::navigate(const QString &pageFile)
{
    // Drops the previous file first, then resets every part of the view, so a page that fails to
    // load shows only its own error.
    m_player->setSource(QUrl());
    m_failed = false;
    m_error->clear();
    m_screen->setCurrentWidget(m_video);
    m_controls->show();
    m_title->clear();
    m_flvPath.clear();

    QFile page(pageFile);
    if (!page.open(QIODevice::ReadOnly)) {
        showError(QStringLiteral("Cannot open the page %1: %2").arg(pageFile, page.errorString()));
        return;
    }
    const std::optional<FlashVars> vars = flashVarsOfPage(page.readAll());
    if (!vars) {
        showError(QStringLiteral("The page %1 holds no FLV player").arg(pageFile));
        return;
    }
    m_flvPath = vars->flvPath;
    m_title->setText(vars->flvTitle);
    m_player->setSource(QUrl::fromLocalFile(m_flvPath));
    m_player->play();
}

QString FlvPageView::title() const
{
    return m_title->text();
}

QString FlvPageView::errorText() const
{
    return m_failed ? m_error->text() : QString();
}

void FlvPageView::showError(const QString &text)
{
    // Set first, so a player error arriving later for the same file is ignored by the handler set
    // up in the constructor.
    m_failed = true;
    m_error->setText(text);
    m_screen->setCurrentWidget(m_error);
    m_controls->hide();
    emit errorShown(text);
}

} // namespace platform::ui::player
