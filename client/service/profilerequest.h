#pragma once

#include "client/service/answers/profileanswer.h"

#include <QString>

#include <functional>

namespace client::service {

struct WindowRequestContext;

// Before the author button's and "Profile"'s own request: sets StopFlag (a running list request ends at its
// next test, unless the profile request clears it first), lets waiting messages be processed five times and
// makes the document inactive. False when a newer request of the document started meanwhile, or the window was
// closed: the command's own request would come too late, and the command starts nothing.
[[nodiscard]] bool stopBeforeProfile(const WindowRequestContext &context);

// A user's profile, read from the service's answer in "user.xml" through the window's second document. It
// clears StopFlag, lets waiting messages be processed three times once the answer is loaded, and hands a
// profile answer, read whole, to show, which shows it and returns when the user has closed it; the answer file
// stays until then. An answer of another kind shows nothing, quietly. A failure travels on to the caller after
// the answer file is gone, nothing shown. It ends quietly when a newer request of the document starts inside
// its message processing, or, with StopFlag set and nothing shown, when the user stopped its transfer.
class ProfileRequest
{
public:
    using Show = std::function<void(const answers::Profile &profile)>;

    explicit ProfileRequest(const WindowRequestContext &context) : m_context(context) {}

    void run(const QString &url, const Show &show);

private:
    const WindowRequestContext &m_context;
};

} // namespace client::service
