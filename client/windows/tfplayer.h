#pragma once

#include <QWidget>

namespace client::windows {

// A player window: plays one local FLV file; a new one is made for every file played.
class TfPlayer : public QWidget
{
    Q_OBJECT

public:
    explicit TfPlayer(QWidget *parent = nullptr);

    QWidget *Web1 = nullptr;

    void FormClose(QObject *Sender);

protected:
    void closeEvent(QCloseEvent *event) override;
};

// The player window made last.
extern TfPlayer *fPlayer;

} // namespace client::windows
