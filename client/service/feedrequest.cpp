#include "client/service/feedrequest.h"

#include "client/service/answerfiles.h"
#include "client/service/answers/feedanswer.h"
#include "client/service/downloadtofile.h"
#include "client/service/listfill.h"
#include "client/service/requestframe.h"

namespace client::service {

void FeedRequest::run(const QString &url)
{
    ListFill fill(m_context, 0);
    try {
        fill.showBeforeTransfer();
        runAnswerRequest(url, m_context.appPath + QString::fromLatin1(answerfile::rss), m_context.document, [&] {
            for (int i = 0; i < 3; ++i)
                fill.processMessages();
            const answers::FeedAnswer channel(mainElement(m_context.document));
            const int count = channel.childCount();
            // One record serves the whole feed: an item sets only what a feed tells of a video.
            Video video;
            for (int i = 0; i < count; ++i) {
                if (fill.stopRequested())
                    break;
                if (channel.readItem(i, video))
                    fill.addServiceVideo(video);
                fill.processMessages();
            }
            fill.processMessages();
        });
    } catch (const TransferStopped &) {
        fill.requestStop(); // ended as "Stop" ends it; the answer file is gone
    } catch (const Superseded &) {
        // A newer request owns the list, the document and the answer file now; it has shown what it had to.
    }
}

} // namespace client::service
