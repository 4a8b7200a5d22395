#pragma once

#include <QByteArray>

#include <memory>

namespace platform::net {

class PlainConnection;

// The calling thread's kept-alive connections of the plain HTTP client, at most one for each host and port and a
// few in all: an exchange takes one out for its request and puts it back once its answer was read whole and the
// server let the connection stay open. Each thread has its own, closed when the thread ends, so a connection is
// never shared between threads and no lock is taken.
class IdleConnections
{
public:
    // The kept connection for key if it is still open and was not idle too long; null otherwise.
    static std::unique_ptr<PlainConnection> take(const QByteArray &key);
    // Keeps connection for key, in place of one kept before.
    static void put(const QByteArray &key, std::unique_ptr<PlainConnection> connection);
};

} // namespace platform::net
