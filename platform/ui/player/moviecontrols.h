#pragma once

#include <QWidget>

class QLabel;
class QMediaPlayer;
class QToolButton;

namespace platform::ui::player {

class SeekBar;

// The controls of a player movie, under its picture: play and pause (once the end is reached, play starts
// again from the beginning), the bar that shows and chooses the position, and the elapsed and total time.
// Bound for their life to one player, which must outlive them.
class MovieControls : public QWidget
{
    Q_OBJECT

public:
    explicit MovieControls(QMediaPlayer *player, QWidget *parent = nullptr);

    QToolButton *playButton() const { return m_play; }
    SeekBar *seekBar() const { return m_seek; }
    QLabel *timeLabel() const { return m_time; }

private:
    void playOrPause();
    void showPlaybackState();
    void showTime();

    QMediaPlayer *m_player;
    QToolButton *m_play;
    SeekBar *m_seek;
    QLabel *m_time;
};

} // namespace platform::ui::player
