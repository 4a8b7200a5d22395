#include "tests/support/closedport.h"

#include <QtGlobal>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

quint16 closedPort()
{
    // A port merely found free is free for everyone: tests run side by side, and another process's server that
    // listens on any port may be given this one a moment later, and then take the connections meant to be
    // refused. A socket bound to it and never listening keeps it for this process: no one else can listen there,
    // and a connection to it is still refused at once. The socket lives as long as the process.
    const int handle = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (handle < 0)
        qFatal("closedPort: no socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t size = sizeof address;
    if (::bind(handle, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
        || ::getsockname(handle, reinterpret_cast<sockaddr *>(&address), &size) != 0)
        qFatal("closedPort: cannot bind a port");
    return ntohs(address.sin_port);
}

} // namespace testsupport
