#pragma once

#include <QPointer>
#include <QWidget>

namespace platform::ui::player {
class FlvPageView;
}

namespace client::windows {

// A player window: shows one player page; a new one is made for every file played, and each is released
// once the user has closed it.
class TfPlayer : public QWidget
{
    Q_OBJECT

public:
    explicit TfPlayer(QWidget *parent = nullptr);

    platform::ui::player::FlvPageView *Web1 = nullptr;

    void FormClose(QObject *Sender);

protected:
    void closeEvent(QCloseEvent *event) override;
};

// The player window made last; null once it has been released.
extern QPointer<TfPlayer> fPlayer;

} // namespace client::windows
