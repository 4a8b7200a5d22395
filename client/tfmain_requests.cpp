#include "client/tfmain.h"

#include "client/service/listrequest.h"
#include "client/service/queryencoding.h"
#include "client/service/searchcategory.h"
#include "client/service/serviceurls.h"
#include "platform/text/conversions.h"
#include "platform/ui/combobox.h"
#include "platform/ui/loop/messageloop.h"
#include "platform/ui/textbox.h"

#include <QCloseEvent>

namespace client {

// List requests and the commands of the search bar.

using platform::text::trim;
using service::EncodeQueryText;
using service::RequestSequence;
using service::ServiceUrls;
namespace method = service::method;

void TfMain::Search(const QString &url)
{
    service::ListRequest(*m_fill, service::ListRequest::Paging::Paged).run(url);
}

void TfMain::VidSearch(const QString &url)
{
    service::ListRequest(*m_fill, service::ListRequest::Paging::SinglePage).run(url);
}

bool TfMain::stopRunningRequest()
{
    // The request number taken here tells whether the window was closed or a newer request started while
    // messages were processed; either way the command's own request would come too late.
    const RequestSequence::Ticket ticket = ListRequests.start();
    StopFlag = true;
    for (int i = 0; i < 4; ++i)
        platform::ui::loop::processMessages();
    xmldoc.setActive(false);
    return !ticket.superseded();
}

void TfMain::closeEvent(QCloseEvent *event)
{
    // The program leaves its loop only once the message processing that delivered the close has returned, so a
    // list request running below it would go on paging into a hidden window, and a profile request would show
    // its window after the program's. Taking new request numbers ends them at their next message processing,
    // quietly, as newer requests would.
    StopFlag = true;
    ListRequests.start();
    WindowRequests.start();
    QMainWindow::closeEvent(event);
}

void TfMain::btnsearchClick(QObject *)
{
    const QString text = EncodeQueryText(cxsearch->text());
    if (text.isEmpty())
        return;
    Search(service::searchRequestUrl(ServiceUrls(Settings), text, cxcat->text()));
}

void TfMain::btndurClick(QObject *)
{
    StopFlag = true;
}

void TfMain::cxsearchKeyDown(QObject *Sender, int Key, Qt::KeyboardModifiers)
{
    // Enter is refused while StopFlag is set, which stays set after a search reached its total or was stopped,
    // until the next request starts.
    if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) && !StopFlag)
        btnsearchClick(Sender);
}

void TfMain::btntagsearchClick(QObject *)
{
    if (trim(cxtag->text()).isEmpty())
        return;
    if (!stopRunningRequest())
        return;
    Search(ServiceUrls(Settings).rest(method::listByTag, {{QStringLiteral("tag"), EncodeQueryText(cxtag->text())}}));
}

void TfMain::btnrelClick(QObject *)
{
    if (trim(cxtag->text()).isEmpty())
        return;
    if (!stopRunningRequest())
        return;
    Search(ServiceUrls(Settings).rest(method::listByRelated,
                                      {{QStringLiteral("tag"), EncodeQueryText(cxtag->text())}}));
}

void TfMain::btnuservideoClick(QObject *)
{
    if (trim(cxauth->text()).isEmpty())
        return;
    if (!stopRunningRequest())
        return;
    Search(ServiceUrls(Settings).rest(method::listByUser, {{QStringLiteral("user"), cxauth->text()}}));
}

void TfMain::popularVideos(const QString &timeRange)
{
    VidSearch(ServiceUrls(Settings).rest(method::listPopular, {{QStringLiteral("time_range"), timeRange}}));
}

void TfMain::dxBarButton17Click(QObject *)
{
    popularVideos(QStringLiteral("day"));
}

void TfMain::dxBarButton18Click(QObject *)
{
    popularVideos(QStringLiteral("week"));
}

void TfMain::dxBarButton19Click(QObject *)
{
    popularVideos(QStringLiteral("month"));
}

void TfMain::dxBarButton20Click(QObject *)
{
    popularVideos(QStringLiteral("all"));
}

void TfMain::dxBarButton21Click(QObject *)
{
    VidSearch(ServiceUrls(Settings).rest(method::listFeatured));
}

void TfMain::dxBarButton23Click(QObject *)
{
    if (trim(cxuser->text()).isEmpty())
        return;
    if (!stopRunningRequest())
        return;
    VidSearch(ServiceUrls(Settings).rest(method::listFavoriteVideos, {{QStringLiteral("user"), cxuser->text()}}));
}

void TfMain::dxBarButton25Click(QObject *)
{
    Search(ServiceUrls(Settings).rest(method::listByUser, {{QStringLiteral("user"), cxuser->text()}}));
}

} // namespace client
