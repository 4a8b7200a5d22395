/*
 * Fetches a user's profile and shows it in the profile window as a modal dialog. Three commands
 * choose the user: the author box, the user box, or the Friend list's current line. Each command
 * returns without a message when its source text is blank.
 */
#include "client/tfmain.h"

#include "client/service/answers/friendlistanswer.h"
#include "client/service/profilerequest.h"
#include "client/service/serviceurls.h"
#include "client/service/windowrequest.h"
#include "client/windows/tfuser.h"
#include "platform/text/conversions.h"
#include "platform/ui/combobox.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/textbox.h"

namespace client {

// A user's profile.

using platform::text::trim;

void TfMain::Userinfo(const QString &user)
{
    const service::WindowRequestContext context = windowRequestContext();
    service::ProfileRequest(context).run(
        service::ServiceUrls(Settings).rest(service::method::getProfile, {{QStringLiteral("user"), user}}),
        [](const service::answers::Profile &profile) {
            // With no profile window the answer is dropped without a message.
            if (!windows::fUser)
                return;
            windows::fUser->setProfile(profile);
            platform::ui::dialogs().showModal(*windows::fUser);
        });
}

void TfMain::btnuserinfoClick(QObject *)
{
    if (trim(cxauth->text()).isEmpty())
        return;
    // When stopBeforeProfile refuses, no request is made.
    if (!service::stopBeforeProfile(windowRequestContext()))
        return;
    // The blank check trims, but the text is passed untrimmed.
    Userinfo(cxauth->text());
}

void TfMain::dxBarButton22Click(QObject *)
{
    if (trim(cxuser->text()).isEmpty())
        return;
    if (!service::stopBeforeProfile(windowRequestContext()))
        return;
    Userinfo(cxuser->text());
}

void TfMain::dxBarButton31Click(QObject *)
{
    const QString line = cxFriend->text();
    if (trim(line).isEmpty())
        return;
    // Unlike the two commands above, this one asks no stopBeforeProfile first; the name is the
    // user part of the Friend line.
    Userinfo(service::answers::friendLineUser(line));
}

} // namespace client
