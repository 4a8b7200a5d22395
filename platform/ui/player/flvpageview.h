#pragma once

#include <QMediaPlayer>
#include <QString>
#include <QWidget>

class QAudioOutput;
class QLabel;
class QVideoWidget;

namespace platform::ui::player {

// Stands in for a browser showing the player page: it is no browser and runs no page. It reads the FLV path
// the page passes to its player movie and plays that file itself, with sound, in a 425 x 350 video area at the
// top left, on white, where the movie would have been. When the file cannot be played, the player's error text
// is shown there instead.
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
    // What is shown in place of the video; empty while the file plays.
    QString errorText() const;

    QMediaPlayer *player() const { return m_player; }
    QVideoWidget *videoWidget() const { return m_video; }

signals:
    void errorShown(const QString &text);

private:
    void showError(const QString &text);

    QVideoWidget *m_video;
    QLabel *m_error;
    QMediaPlayer *m_player;
    QAudioOutput *m_audio;
    QString m_flvPath;
};

} // namespace platform::ui::player
