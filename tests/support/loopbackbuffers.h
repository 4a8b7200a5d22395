#pragma once

#include <QtGlobal>

namespace testsupport {

// How many bytes a server on 127.0.0.1 may have handed its socket beyond what its client read, by the time the
// client's close reaches it: the client's receive buffer and the server's send buffer at the largest the system
// lets them grow (tcp_rmem, tcp_wmem), and a few MiB for the queue of a server that writes ahead (the stand-in
// queues 1 MiB) and a client that reads ahead. A transfer that stops at its bound has the server send at most
// the bound and this; one that reads on has it send far more.
qint64 loopbackBufferBytes();

} // namespace testsupport
