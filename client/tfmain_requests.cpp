#include "client/tfmain.h"

#include "client/list/thumbnailfile.h"
#include "client/service/answerfiles.h"
#include "client/service/downloadtofile.h"
#include "client/service/queryencoding.h"
#include "client/service/requestframe.h"
#include "client/service/searchcategory.h"
#include "client/service/serviceurls.h"
#include "platform/text/conversions.h"
#include "platform/ui/application.h"
#include "platform/ui/barbutton.h"
#include "platform/ui/combobox.h"
#include "platform/ui/listview/listview.h"
#include "platform/ui/progressitem.h"
#include "platform/ui/textbox.h"

#include <QCloseEvent>
#include <QFile>
#include <QScopeGuard>

// List requests and the commands of the search bar.

using platform::text::trim;
using platform::xml::XmlNode;
using service::EncodeQueryText;
using service::RequestSequence;
using service::ServiceUrls;
namespace method = service::method;

namespace {

// One "video" element into the record, its elements read in this order; the running number is the caller's.
void readVideo(const XmlNode &element, Video &video)
{
    const auto text = [&element](const char *name) { return element.childByName(QString::fromLatin1(name)).text(); };
    video.id = text("id");
    video.title = text("title");
    video.author = text("author");
    video.length_seconds = text("length_seconds");
    video.rating_avg = text("rating_avg");
    video.rating_count = text("rating_count");
    video.description = text("description");
    video.view_count = text("view_count");
    video.upload_time = text("upload_time");
    video.comment_count = text("comment_count");
    video.tags = text("tags");
    video.url = text("url");
    video.thumbnail_url = text("thumbnail_url");
    video.embed_status = text("embed_status");
}

enum class PageEnd { Read, Stopped, NoVideo };

} // namespace

void TfMain::Search(const QString &url)
{
    listRequest(url, true);
}

void TfMain::VidSearch(const QString &url)
{
    listRequest(url, false);
}

void TfMain::listRequest(const QString &url, bool paged)
{
    const RequestSequence::Ticket ticket = ListRequests.start();
    ListMode = 0;
    int found = 0;
    StopFlag = false;
    lv->clear();
    showSearchRunning(true);
    // Every end puts "Search" back, a failure before it travels on.
    const auto restoreButtons = qScopeGuard([this] { showSearchRunning(false); });
    try {
        for (int page = 1; page <= service::maxPages; ++page) {
            if (paged && StopFlag)
                return;
            PageEnd end = PageEnd::Read; // how the reading of this page ended; decides whether another follows
            service::runAnswerRequest(paged ? service::pagedUrl(url, page) : url, answerFile(service::answerfile::list),
                                      xmldoc, [&] {
                // A stop that came before the answer was opened; downloads process no messages, so it is rare.
                if (paged && StopFlag) {
                    end = PageEnd::Stopped;
                    return;
                }
                processRequestMessages(ticket);
                processRequestMessages(ticket);
                const XmlNode list = service::mainElement(xmldoc);
                const QString totalText = list.childByName(QStringLiteral("total")).text();
                if (totalText.isEmpty()) {
                    end = PageEnd::NoVideo;
                    return;
                }
                const int total = platform::text::strToInt(totalText);
                pb->setMax(total);
                processRequestMessages(ticket);
                fillList(list, total, found, ticket);
                processRequestMessages(ticket);
            });
            if (end == PageEnd::NoVideo) {
                pb->setCaption(QStringLiteral("No Video Found"));
                return;
            }
            if (end == PageEnd::Stopped || !paged)
                return;
        }
    } catch (const service::Superseded &) {
        // A newer request owns the list, the document and the answer file now; it has shown what it had to.
    }
}

void TfMain::fillList(const XmlNode &list, int total, int &found, const RequestSequence::Ticket &ticket)
{
    Video video;
    const int count = list.childCount();
    for (int i = 0; i < count; ++i) {
        pb->setCaption(QString::number(total) + u'/' + QString::number(found) + QStringLiteral(" Video"));
        if (StopFlag)
            return;
        const XmlNode child = list.child(i);
        if (child.nodeName() == u"video") {
            readVideo(child, video);
            video.No = QString::number(found);
            // An older file of this number belongs to another video: it must never show beside this one,
            // whether or not the new picture arrives.
            const QString thumbnail = thumbnailFileName(AppPath, video.No);
            QFile::remove(thumbnail);
            if (SearchThumbs)
                DownloadToFile(video.thumbnail_url, thumbnail);
            Vekle(video);
            ++found;
            pb->setPosition(found);
        }
        processRequestMessages(ticket);
        if (found >= total) {
            StopFlag = true;
            return;
        }
    }
}

void TfMain::processRequestMessages(const RequestSequence::Ticket &ticket)
{
    platform::ui::Application::processMessages();
    if (ticket.superseded())
        throw service::Superseded{};
}

void TfMain::showSearchRunning(bool running)
{
    btnsearch->setItemVisible(!running);
    btndur->setItemVisible(running);
}

void TfMain::stopRunningRequest()
{
    StopFlag = true;
    for (int i = 0; i < 4; ++i)
        platform::ui::Application::processMessages();
    xmldoc.setActive(false);
}

void TfMain::closeEvent(QCloseEvent *event)
{
    // The program leaves its loop only once the message processing that delivered the close has returned, so a
    // list request running below it would go on paging into a hidden window. Taking a new request number ends it
    // at its next message processing, quietly, as a newer request would.
    StopFlag = true;
    ListRequests.start();
    QMainWindow::closeEvent(event);
}

QString TfMain::answerFile(const char *name) const
{
    return AppPath + QString::fromLatin1(name);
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
    stopRunningRequest();
    Search(ServiceUrls(Settings).rest(method::listByTag, {{QStringLiteral("tag"), EncodeQueryText(cxtag->text())}}));
}

void TfMain::btnrelClick(QObject *)
{
    if (trim(cxtag->text()).isEmpty())
        return;
    stopRunningRequest();
    Search(ServiceUrls(Settings).rest(method::listByRelated,
                                      {{QStringLiteral("tag"), EncodeQueryText(cxtag->text())}}));
}

void TfMain::btnuservideoClick(QObject *)
{
    if (trim(cxauth->text()).isEmpty())
        return;
    stopRunningRequest();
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
    stopRunningRequest();
    VidSearch(ServiceUrls(Settings).rest(method::listFavoriteVideos, {{QStringLiteral("user"), cxuser->text()}}));
}

void TfMain::dxBarButton25Click(QObject *)
{
    Search(ServiceUrls(Settings).rest(method::listByUser, {{QStringLiteral("user"), cxuser->text()}}));
}
