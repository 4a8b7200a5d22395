#include "client/service/profilerequest.h"

#include "client/service/answerfiles.h"
#include "client/service/downloadtofile.h"
#include "client/service/requestframe.h"
#include "client/service/windowrequest.h"
#include "platform/ui/loop/messageloop.h"
#include "platform/xml/xmldocument.h"

namespace client::service {

namespace {

// Processes waiting messages once; throws Superseded when a newer request took the document meanwhile.
void processMessages(const RequestSequence::Ticket &ticket)
{
    platform::ui::loop::processMessages();
    if (ticket.superseded())
        throw Superseded{};
}

} // namespace

bool stopBeforeProfile(const WindowRequestContext &context)
{
    const RequestSequence::Ticket ticket = context.requests.start();
    context.stopFlag = true;
    for (int i = 0; i < 5; ++i)
        platform::ui::loop::processMessages();
    context.document.setActive(false);
    return !ticket.superseded();
}

void ProfileRequest::run(const QString &url, const Show &show)
{
    const RequestSequence::Ticket ticket = m_context.requests.start();
    m_context.stopFlag = false;
    try {
        runAnswerRequest(url, m_context.appPath + QString::fromLatin1(answerfile::profile), m_context.document,
                         [&] {
                             for (int i = 0; i < 3; ++i)
                                 processMessages(ticket);
                             const answers::ProfileAnswer answer(mainElement(m_context.document));
                             if (answer.isProfile()) {
                                 show(answer.read());
                                 processMessages(ticket);
                             }
                             processMessages(ticket);
                         });
    } catch (const TransferStopped &) {
        m_context.stopFlag = true; // ended as a stop ends a request; the answer file is gone
    } catch (const Superseded &) {
        // A newer request owns the document now; the answer file is gone all the same.
    }
}

} // namespace client::service
