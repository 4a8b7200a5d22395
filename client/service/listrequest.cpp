/*
 * Fills the result list from the service's video-list answers, either page by page or from one
 * unchanged URL. run keeps one ListFill for the whole request and calls readPage for each page.
 * readPage downloads the answer through runAnswerRequest and, inside its read step, sets the
 * progress maximum and passes the children to fillChildren. Message processing at fixed points
 * lets a newer request end this one through Superseded.
 */
#include "client/service/listrequest.h"

#include "client/service/answerfiles.h"
#include "client/service/answers/videolistanswer.h"
#include "client/service/downloadtofile.h"
#include "client/service/filltarget.h"
#include "client/service/listfill.h"
#include "client/service/requestframe.h"
#include "client/service/serviceurls.h"

namespace client::service {

void ListRequest::run(const QString &url)
{
    // List mode 0 shows service results; the fill empties the list, clears StopFlag and swaps
    // Search for Stop until it is destroyed.
    ListFill fill(m_context, 0);
    try {
        for (int page = 1; page <= maxPages; ++page) {
            if (paged() && fill.stopRequested())
                return;
            // A paged request goes on to the next page only after a page ends as Read.
            const PageEnd end = readPage(fill, paged() ? pagedUrl(url, page) : url);
            if (end == PageEnd::NoVideo) {
                fill.target().setProgressCaption(QStringLiteral("No Video Found"));
                return;
            }
            if (end == PageEnd::Stopped || !paged())
                return;
        }
    } catch (const TransferStopped &) {
        fill.requestStop(); // ended as "Stop" ends it; the answer file is gone
    } catch (const Superseded &) {
        // A newer request owns the list, the document and the answer file now; it has shown what it had to.
    }
}

ListRequest::PageEnd ListRequest::readPage(ListFill &fill, const QString &pageUrl)
{
    PageEnd end = PageEnd::Read;
    fill.showBeforeTransfer();
    runAnswerRequest(pageUrl, m_context.appPath + QString::fromLatin1(answerfile::list), m_context.document, [&] {
        // A stop that came before the answer was opened; downloads process no messages, so it is rare.
        if (paged() && fill.stopRequested()) {
            end = PageEnd::Stopped;
            return;
        }
        fill.processMessages();
        fill.processMessages();
        const answers::VideoListAnswer answer(mainElement(m_context.document));
        const std::optional<int> total = answer.total();
        if (!total) {
            end = PageEnd::NoVideo;
            return;
        }
        fill.target().setProgressMax(*total);
        fill.processMessages();
        fillChildren(fill, answer, *total);
        fill.processMessages();
    });
    return end;
}

void ListRequest::fillChildren(ListFill &fill, const answers::VideoListAnswer &answer, int total)
{
    Video video;
    const int count = answer.childCount();
    for (int i = 0; i < count; ++i) {
        // The caption counts before the current child is added, so a total of 120 with 50 found
        // reads "120/50 Video".
        fill.target().setProgressCaption(QString::number(total) + u'/' + QString::number(fill.found())
                                         + QStringLiteral(" Video"));
        if (fill.stopRequested())
            return;
        if (answer.readVideo(i, video))
            fill.addServiceVideo(video);
        fill.processMessages();
        // Reaching the total sets StopFlag, so run's test before the next page ends the request;
        // with a total of 70, page 2 stops at the 70th video.
        if (fill.found() >= total) {
            fill.requestStop();
            return;
        }
    }
}

} // namespace client::service
