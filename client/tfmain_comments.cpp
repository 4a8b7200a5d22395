/*
 * Asks the service for the current video's details and hands the answer to a comments request that
 * fills the comments window, using the same XMLDoc2, request numbering, StopFlag and AppPath as
 * the profile requests.
 */
#include "client/tfmain.h"

#include "client/service/commentsrequest.h"
#include "client/service/serviceurls.h"
#include "client/service/windowrequest.h"
#include "client/windows/tfcomment.h"

namespace client {

// The comments of the current video.

service::WindowRequestContext TfMain::windowRequestContext()
{
    return {XMLDoc2, WindowRequests, StopFlag, AppPath};
}

void TfMain::btncommentClick(QObject *)
{
    if (!windows::fComment)
        return;
    const service::WindowRequestContext context = windowRequestContext();
    // The request targets CurrentVid, the video whose list item was clicked last.
    service::CommentsRequest(context).run(
        service::ServiceUrls(Settings).rest(service::method::getDetails, {{QStringLiteral("video_id"), CurrentVid}}),
        *windows::fComment);
}

} // namespace client
