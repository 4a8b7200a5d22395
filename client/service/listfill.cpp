#include "client/service/listfill.h"

#include "client/service/downloadtofile.h"
#include "client/service/filltarget.h"
#include "client/service/thumbnailfile.h"
#include "platform/net/httpfetch.h"
#include "platform/ui/loop/messageloop.h"

#include <QFile>

namespace client::service {

namespace {

// A thumbnail address is outside text (a feed cuts it out of a description). Only a web address is handed on,
// whichever downloader is installed: any other would name a local file that would land in Temp, and from there
// in a favorite's stored picture.
bool isWebAddress(const QString &address)
{
    return platform::net::isWebUrl(platform::net::urlFromText(address));
}

} // namespace

ListFill::PacedFrames::PacedFrames(FillTarget &target) : m_target(target)
{
    m_target.fillBegins();
}

ListFill::PacedFrames::~PacedFrames()
{
    m_target.fillEnds();
}

ListFill::ListFill(const FillContext &context, int listMode, Buttons buttons, Source source)
    : m_context(context), m_pacedFrames(context.target), m_ticket(context.requests.start()), m_buttons(buttons),
      m_source(source)
{
    m_context.listMode = listMode;
    if (m_source == Source::Service)
        m_context.stopFlag = false;
    target().clearList();
    if (m_source == Source::Stored)
        target().setListEnabled(false);
    if (m_buttons == Buttons::Swap)
        target().showRunning(true);
}

ListFill::ListFill(const FillContext &context, OutsideResultList)
    : m_context(context), m_pacedFrames(context.target), m_ticket(context.requests.start()),
      m_buttons(Buttons::Keep), m_source(Source::Service)
{
    m_context.stopFlag = false;
}

ListFill::~ListFill()
{
    // A superseded fill puts the buttons back too: the newer one has ended, so they show its end already.
    if (m_buttons == Buttons::Swap)
        target().showRunning(false);
    // Also after a failure: a list left disabled would take no click until the next listing of stored rows.
    if (m_source == Source::Stored)
        target().setListEnabled(true);
}

FillTarget &ListFill::target() const
{
    return m_context.target;
}

void ListFill::processMessages() const
{
    platform::ui::loop::processMessages();
    if (m_ticket.superseded())
        throw Superseded{};
}

void ListFill::addServiceVideo(Video &video)
{
    video.No = QString::number(m_found);
    renewThumbnail(video.thumbnail_url, thumbnailFileName(m_context.appPath, video.No));
    target().addVideo(video);
    ++m_found;
    target().setProgressPosition(m_found);
}

void ListFill::renewThumbnail(const QString &url, const QString &fileName) const
{
    // An older file of this number belongs to another video: it must never show beside this one. A download
    // puts the new picture in its place in one step; whatever else happens (no download, a failed one, a stop)
    // the old one goes.
    struct Renewal
    {
        const QString &fileName;
        bool replaced = false;
        ~Renewal()
        {
            if (!replaced)
                QFile::remove(fileName);
        }
    } renewal{fileName};
    if (m_context.searchThumbs && isWebAddress(url))
        renewal.replaced = DownloadToFile(url, fileName, maxThumbnailBytes);
}

void ListFill::addStoredVideo(const Video &video, quint64 rowTie) const
{
    target().addVideo(video, rowTie);
}

void ListFill::showBeforeTransfer() const
{
    target().paintBeforeTransfer();
}

} // namespace client::service
