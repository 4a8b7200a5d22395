#pragma once

#include <QSlider>
#include <QtGlobal>

namespace platform::ui::player {

// The bar along which a player's position is shown and chosen, in milliseconds. A press anywhere on it puts
// the handle under the pointer and holds it, so that the press may go on as a drag; the new position is asked
// for when the handle is let go, or at once for a step by key or wheel. While the handle is held the bar
// shows where it is, not where the playback is.
class SeekBar : public QSlider
{
    Q_OBJECT

public:
    explicit SeekBar(QWidget *parent = nullptr);

    void setDuration(qint64 ms);
    // Where the playback is; ignored while the handle is held.
    void showPosition(qint64 ms);

signals:
    void seekRequested(qint64 ms);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    int valueUnder(const QPoint &point) const;
};

} // namespace platform::ui::player
