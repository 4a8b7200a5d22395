/*
 * Builds the player window: a tool window at the screen's top-left corner, filled by a single
 * FlvPageView, that deletes itself once closed.
 */
#include "client/windows/tfplayer.h"

#include "client/windows/windowstyle.h"
#include "platform/ui/guard.h"
#include "platform/ui/player/flvpageview.h"

#include <QCloseEvent>
#include <QPalette>

namespace client::windows {

QPointer<TfPlayer> fPlayer;

TfPlayer::TfPlayer(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fPlayer"));
    makeToolWindow(*this, QStringLiteral("FLV Player"), QSize(444, 367));
    move(0, 0);
    // The background takes the palette's button colour, which is painted because
    // autoFillBackground is on.
    QPalette buttonFace = palette();
    buttonFace.setColor(QPalette::Window, buttonFace.color(QPalette::Button));
    setPalette(buttonFace);
    setAutoFillBackground(true);

    Web1 = new platform::ui::player::FlvPageView(this);
    Web1->setObjectName(QStringLiteral("Web1"));
    Web1->setGeometry(rect());
}

void TfPlayer::FormClose(QObject *)
{
    // Released once the close has completed, with its view and the player inside it.
    setAttribute(Qt::WA_DeleteOnClose);
}

void TfPlayer::closeEvent(QCloseEvent *event)
{
    // The handler runs first, so the delete-on-close attribute is set before the base class
    // completes the close.
    platform::ui::guard([this] { FormClose(this); });
    QWidget::closeEvent(event);
}

} // namespace client::windows
