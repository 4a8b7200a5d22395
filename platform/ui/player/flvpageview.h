#pragma once

#include <QMediaPlayer>
#include <QString>
#include <QWidget>

class QAudioOutput;
class QLabel;
class QStackedWidget;
class QVideoWidget;

namespace platform::ui::player {

class MovieControls;

// Stands in for a browser showing the player page: it is no browser and runs no page. It reads what the page
// passes to its player movie, the FLV path and the title, and does what such a movie does in its 425 x 350
// area at the top left, on white: shows the title, plays the file with sound, and offers play and pause, the
// position bar and the elapsed and total time. When the file cannot be played, a message that names it and
// says why is shown in place of the picture and the controls.
class FlvPageView : public QWidget
{
    Q_OBJECT

public:
    explicit FlvPageView(QWidget *parent = nullptr);
    ~FlvPageView() override;

    // Reads the page at once, so that a page written later (the next play's) does not change this view, and
    // starts playing its file.
    void navigate(const QString &pageFile);

    QString flvPath() const { return m_flvPath; }
    QString title() const;
    // What is shown in place of the picture; empty while the file plays.
    QString errorText() const;

    QMediaPlayer *player() const { return m_player; }
    QWidget *movieArea() const { return m_movie; }
    QVideoWidget *videoWidget() const { return m_video; }
    MovieControls *controls() const { return m_controls; }

signals:
    void errorShown(const QString &text);

private:
    void showError(const QString &text);

    QMediaPlayer *m_player;
    QAudioOutput *m_audio;
    QWidget *m_movie;
    QLabel *m_title;
    QStackedWidget *m_screen;
    QVideoWidget *m_video;
    QLabel *m_error;
    MovieControls *m_controls;
    QString m_flvPath;
    bool m_failed = false;
};

} // namespace platform::ui::player
