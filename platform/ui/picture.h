#pragma once

#include <QLabel>

namespace platform::ui {

// A picture stretched over its whole area, that reports a click.
class Picture : public QLabel
{
    Q_OBJECT

public:
    explicit Picture(QWidget *parent = nullptr);

    // Shows the picture a file holds, in whatever picture format, and answers true. A file that is missing,
    // cannot be read or holds no picture leaves the picture shown before and answers false; nothing is
    // raised, so that a bad file never ends what the caller does after showing it.
    bool loadFile(const QString &fileName);

signals:
    // A left click: pressed and released over the picture.
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

} // namespace platform::ui
