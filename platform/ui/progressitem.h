#pragma once

#include <QWidget>

class QProgressBar;

namespace platform::ui {

// A progress item on a bar: a caption, shown as written, beside a bar that shows Position out of Max.
// Position stays within 0 and Max, whatever value it is given.
class ProgressItem : public QWidget
{
    Q_OBJECT

public:
    explicit ProgressItem(QWidget *parent = nullptr);

    QString caption() const;
    void setCaption(const QString &caption);

    // While the caption's size is held (holds nest), a new caption is painted at once but the caption takes the
    // size of its text only at fitCaption(), which the holder calls once a frame before the window is painted,
    // and at the last release. Fitting the caption lays its text out, and a fill sets it at every video.
    void holdCaptionSize();
    void releaseCaptionSize();
    void fitCaption();

    int max() const { return m_max; }
    void setMax(int max);
    int position() const { return m_position; }
    void setPosition(int position);

private:
    class Caption;
    void refresh();

    Caption *m_caption;
    QProgressBar *m_bar;
    int m_max = 100;
    int m_position = 0;
};

} // namespace platform::ui
