#pragma once

#include "client/service/answers/commentsanswer.h"

#include <QString>

namespace client::service {

struct WindowRequestContext;

// Where a video's comments go: the comments window, its table and its three recording boxes.
class CommentsTarget
{
public:
    virtual ~CommentsTarget() = default;

    // Drops every comment listed so far.
    virtual void clearComments() = 0;
    virtual void setRecordingLocation(const QString &text) = 0;
    virtual void setRecordingCountry(const QString &text) = 0;
    virtual void setRecordingDate(const QString &text) = 0;
    // Lists a whole comment at the place its date gives it.
    virtual void addComment(const answers::Comment &comment) = 0;
    // Shows the comments without waiting for the user, in front.
    virtual void showComments() = 0;
};

// A video's recording details and comments, read from the service's answer in "comments.xml" through the
// window's second document. It clears StopFlag, empties the comments before the transfer, and lists the comments
// until StopFlag is set or the list ends; only then are they shown. It processes no waiting messages. A
// failure travels on to the caller after the answer file is gone; the comments listed before it stay, unshown.
// A transfer the user stopped ends it quietly, with StopFlag set: nothing is shown.
class CommentsRequest
{
public:
    explicit CommentsRequest(const WindowRequestContext &context) : m_context(context) {}

    void run(const QString &url, CommentsTarget &target);

private:
    const WindowRequestContext &m_context;
};

} // namespace client::service
