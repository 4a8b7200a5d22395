#include "client/service/friendsrequest.h"

#include "client/service/answerfiles.h"
#include "client/service/answers/friendlistanswer.h"
#include "client/service/downloadtofile.h"
#include "client/service/listfill.h"
#include "client/service/requestframe.h"

namespace client::service {

void FriendsRequest::run(const QString &url, const AddLine &addLine)
{
    const ListFill fill(m_context, ListFill::OutsideResultList{});
    try {
        // The Friend bar may just have been shown; the transfer that follows blocks the window.
        fill.showBeforeTransfer();
        runAnswerRequest(url, m_context.appPath + QString::fromLatin1(answerfile::list), m_context.document, [&] {
            fill.processMessages();
            fill.processMessages();
            const answers::FriendListAnswer answer(mainElement(m_context.document));
            if (answer.isFriendList()) {
                const int count = answer.childCount();
                for (int i = 0; i < count; ++i)
                    addLine(answer.friendLine(i));
                fill.processMessages();
            }
            fill.processMessages();
        });
    } catch (const TransferStopped &) {
        fill.requestStop(); // ended as a stop ends a request; the answer file is gone
    } catch (const Superseded &) {
        // A newer request owns the document and the answer file now.
    }
}

} // namespace client::service
