#pragma once

#include <QString>

#include <functional>

namespace client::service {

struct FillContext;

// A user's friends, one line each (see answers::FriendListAnswer), read from the service's answer in
// "youtube.xml" through the window's first document, which it shares with the list requests and the feeds. It
// clears StopFlag and leaves the result list alone. It lets waiting messages be processed twice after loading,
// once after the lines and once at the end; an answer of another kind lists nobody, quietly. A failure travels
// on to the caller after the answer file is gone. It supersedes any running fill, and ends quietly itself when
// a newer request starts inside its message processing, or, with StopFlag set, when the user stopped its
// transfer.
class FriendsRequest
{
public:
    using AddLine = std::function<void(const QString &line)>;

    explicit FriendsRequest(const FillContext &context) : m_context(context) {}

    // addLine gets the friends' lines in the answer's order.
    void run(const QString &url, const AddLine &addLine);

private:
    const FillContext &m_context;
};

} // namespace client::service
