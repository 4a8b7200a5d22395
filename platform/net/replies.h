#pragma once

class QNetworkReply;
class QObject;

namespace platform::net {

// True while the reply's answer is a redirect that the network layer follows by itself: its head is not the
// final answer's.
bool isFollowedRedirect(const QNetworkReply &reply);

// Gives up a reply that is no longer wanted: receiver hears nothing more of it, and it is deleted once control
// is back in the event loop, which ends its request. It is not aborted: an abort tells the reply of an error,
// and a reply with an error status whose own error is still on its way from the network thread would then be
// told of two, which the network layer warns about.
void discardReply(QNetworkReply *reply, QObject *receiver);

} // namespace platform::net
