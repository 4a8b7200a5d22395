#pragma once

#include <QtGlobal>

namespace testsupport {

// How many bytes a server on 127.0.0.1 may have handed its socket beyond what its client kept, by the time the
// client's close reaches it: the client's receive buffer and the server's send buffer at the largest the system
// lets them grow (tcp_rmem, tcp_wmem), the stand-in's own queue (1 MiB), and what the client's network layer
// reads ahead before its stop takes effect. That last part is timing: Qt's network thread goes on reading the
// socket until the abort of a reply reaches it, and on a loaded machine tens of MiB have been seen; 64 MiB are
// allowed for it. A transfer that stops at its bound has the server send at most the bound and this; one that
// reads on has it send far more.
qint64 loopbackBufferBytes();

} // namespace testsupport
