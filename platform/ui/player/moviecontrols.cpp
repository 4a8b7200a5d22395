/*
 * Keeps a play/pause button, a seek bar and a time label in step with one QMediaPlayer. The
 * player's signals push duration, position and playback state into the widgets, while the button
 * and the bar send commands back. The constructor also reads the player's current values once, so
 * controls made after playback began start out correct.
 */
#include "platform/ui/player/moviecontrols.h"

#include "platform/ui/player/playtime.h"
#include "platform/ui/player/seekbar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMediaPlayer>
#include <QStyle>
#include <QToolButton>

namespace platform::ui::player {

MovieControls::MovieControls(QMediaPlayer *player, QWidget *parent)
    : QWidget(parent), m_player(player), m_play(new QToolButton(this)), m_seek(new SeekBar(this)),
      m_time(new QLabel(this))
{
    m_play->setObjectName(QStringLiteral("play"));
    m_seek->setObjectName(QStringLiteral("seek"));
    m_time->setObjectName(QStringLiteral("time"));
    m_play->setAutoRaise(true);
    m_time->setTextFormat(Qt::PlainText);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 6, 2);
    row->addWidget(m_play);
    row->addWidget(m_seek, 1);
    row->addWidget(m_time);

    connect(m_play, &QToolButton::clicked, this, &MovieControls::playOrPause);
    // Seeks go straight to the player; the bar moves when the player reports the new position
    // through positionChanged below.
    connect(m_seek, &SeekBar::seekRequested, m_player, &QMediaPlayer::setPosition);
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, &MovieControls::showPlaybackState);
    connect(m_player, &QMediaPlayer::durationChanged, this, [this](qint64 duration) {
        m_seek->setDuration(duration);
        showTime();
    });
    connect(m_player, &QMediaPlayer::positionChanged, this, [this](qint64 position) {
        m_seek->showPosition(position);
        showTime();
    });
    m_seek->setDuration(m_player->duration());
    m_seek->showPosition(m_player->position());
    showPlaybackState();
    showTime();
}

void MovieControls::playOrPause()
{
    if (m_player->playbackState() == QMediaPlayer::PlayingState) {
        m_player->pause();
        return;
    }
    // Once the end is reached, pressing play rewinds to position 0 before playing.
    if (m_player->mediaStatus() == QMediaPlayer::EndOfMedia)
        m_player->setPosition(0);
    m_player->play();
}

void MovieControls::showPlaybackState()
{
    const bool playing = m_player->playbackState() == QMediaPlayer::PlayingState;
    // The same word serves as text, tooltip and accessible name, so every way of reading the
    // button names the same command.
    const QString command = playing ? QStringLiteral("Pause") : QStringLiteral("Play");
    m_play->setIcon(style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    m_play->setText(command);
    m_play->setToolTip(command);
    m_play->setAccessibleName(command);
}

void MovieControls::showTime()
{
    // Both values are read from the player, so either signal refreshes the whole text.
    m_time->setText(elapsedOfTotal(m_player->position(), m_player->duration()));
}

} // namespace platform::ui::player
