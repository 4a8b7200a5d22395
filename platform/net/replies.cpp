/*
 * Helpers for the manager's replies: telling a redirect the layer follows by itself from the final
 * answer, and dropping a reply without aborting it.
 */
#include "platform/net/replies.h"

#include <QNetworkReply>

namespace platform::net {

bool isFollowedRedirect(const QNetworkReply &reply)
{
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool redirectStatus = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    return redirectStatus && reply.hasRawHeader("Location");
}

void discardReply(QNetworkReply *reply, QObject *receiver)
{
    if (!reply)
        return;
    reply->disconnect(receiver);
    reply->deleteLater();
}

} // namespace platform::net
