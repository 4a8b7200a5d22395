#pragma once

#include <QByteArray>
#include <QUrl>

namespace platform::net {

// The head of the layer's GET for url (see startGet in transfer.h) as the network worker's manager writes it: the
// same target (the URL's path and query as they are encoded, dot segments resolved), the same fields in the same
// order, the cookies that apply included. The plain client sends it, so that a server sees one client whichever way
// a request goes. userAgent empty: the manager's default agent.
QByteArray requestHead(const QUrl &url, const QByteArray &userAgent);

} // namespace platform::net
