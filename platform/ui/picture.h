#pragma once

#include <QLabel>

namespace platform::ui {

// A picture stretched over its whole area, that reports a click.
class Picture : public QLabel
{
    Q_OBJECT

public:
    explicit Picture(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

} // namespace platform::ui
