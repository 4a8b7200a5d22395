#include "client/tfmain.h"

#include "client/service/answers/friendlistanswer.h"
#include "client/service/friendsrequest.h"
#include "client/service/serviceurls.h"
#include "platform/text/conversions.h"
#include "platform/ui/bar.h"
#include "platform/ui/combobox.h"
#include "platform/ui/textbox.h"

namespace client {

// A user's friends on the Friend bar.

void TfMain::dxBarButton24Click(QObject *)
{
    // Shown again even when the user closed it; it stays shown, with an empty list, when the request fails.
    if (auto *friendBar = findChild<platform::ui::Bar *>(QStringLiteral("Friend")))
        friendBar->show();
    cxFriend->clearItems();
    StopFlag = false;
    const QString url = service::ServiceUrls(Settings).rest(service::method::listFriends,
                                                            {{QStringLiteral("user"), cxuser->text()}});
    service::FriendsRequest(*m_fill).run(url, [this](const QString &line) { cxFriend->appendItem(line); });
}

void TfMain::cxFriendChange(QObject *)
{
    const QString text = cxFriend->text();
    if (platform::text::trim(text).isEmpty())
        return;
    cxuser->setText(service::answers::friendLineUser(text));
}

} // namespace client
