#include "platform/net/idleconnections.h"

#include "platform/net/plainconnection.h"

#include <QElapsedTimer>

#include <algorithm>
#include <vector>

namespace platform::net {

namespace {

constexpr std::size_t MaxKept = 8;
// Servers close idle connections after a while, often without a word that arrives in time; one idle this long is
// not worth the risk of a failed exchange.
constexpr qint64 MaxIdleMs = 60000;

struct Kept
{
    QByteArray key;
    std::unique_ptr<PlainConnection> connection;
    QElapsedTimer idle;
};

// Oldest first.
std::vector<Kept> &kept()
{
    thread_local std::vector<Kept> connections;
    return connections;
}

} // namespace

std::unique_ptr<PlainConnection> IdleConnections::take(const QByteArray &key)
{
    std::vector<Kept> &all = kept();
    const auto found = std::find_if(all.begin(), all.end(), [&key](const Kept &k) { return k.key == key; });
    if (found == all.end())
        return nullptr;
    std::unique_ptr<PlainConnection> connection = std::move(found->connection);
    const bool fresh = !found->idle.hasExpired(MaxIdleMs);
    all.erase(found);
    if (!fresh || !connection->isIdleAndOpen())
        return nullptr;
    return connection;
}

void IdleConnections::put(const QByteArray &key, std::unique_ptr<PlainConnection> connection)
{
    std::vector<Kept> &all = kept();
    std::erase_if(all, [&key](const Kept &k) { return k.key == key; });
    if (all.size() >= MaxKept)
        all.erase(all.begin());
    Kept entry{key, std::move(connection), {}};
    entry.idle.start();
    all.push_back(std::move(entry));
}

} // namespace platform::net
