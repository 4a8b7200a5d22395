/*
 * Cuts every connection from reply's signals to receiver and schedules reply's deletion; a null
 * reply is ignored.
 */
#include "platform/net/discardreply.h"

#include <QNetworkReply>

namespace platform::net {

void discardReply(QNetworkReply *reply, QObject *receiver)
{
    if (!reply)
        return;
    reply->disconnect(receiver);
    reply->deleteLater();
}

} // namespace platform::net
