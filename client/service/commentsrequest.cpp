#include "client/service/commentsrequest.h"

#include "client/service/answerfiles.h"
#include "client/service/downloadtofile.h"
#include "client/service/requestframe.h"
#include "client/service/windowrequest.h"
#include "platform/xml/xmldocument.h"

namespace client::service {

void CommentsRequest::run(const QString &url, CommentsTarget &target)
{
    // It never lets messages be processed, so nothing can overtake it; its number ends a profile request that
    // it runs inside of, which would otherwise resume on a document this one has closed.
    m_context.requests.start();
    m_context.stopFlag = false;
    target.clearComments();
    m_context.document.setActive(false);
    try {
        const QString answerPath = m_context.appPath + QString::fromLatin1(answerfile::comments);
        runAnswerRequest(url, answerPath, m_context.document, [&] {
            const answers::CommentsAnswer answer(mainElement(m_context.document));
            target.setRecordingLocation(answer.recordingLocation());
            target.setRecordingCountry(answer.recordingCountry());
            target.setRecordingDate(answer.recordingDate());
            const int count = answer.commentCount();
            for (int i = 0; i < count; ++i) {
                // Only code that runs while a comment is listed can set it.
                if (m_context.stopFlag)
                    break;
                if (const std::optional<answers::Comment> comment = answer.comment(i))
                    target.addComment(*comment);
            }
            target.showComments();
        });
    } catch (const TransferStopped &) {
        // Ended as a stop ends a request, before anything arrived to show; the answer file is gone.
        m_context.stopFlag = true;
    }
}

} // namespace client::service
