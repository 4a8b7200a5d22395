/*
 * Passes a fill's calls on to the main window's widgets. Videos go to the list through Vekle,
 * progress texts and numbers go to the progress item, and the running state swaps Search for Stop.
 * fillBegins holds the pacer, the list's new items and the caption size, and fillEnds releases
 * them in reverse order, so each fill must pair the two. Between them, each frame the pacer paints
 * shows the new items and fits the caption.
 */
#include "client/list/resultlistfilltarget.h"

#include "client/list/vekle.h"
#include "platform/ui/barbutton.h"
#include "platform/ui/framepacer.h"
#include "platform/ui/listview/listview.h"
#include "platform/ui/progressitem.h"

namespace client::list {

void ResultListFillTarget::clearList()
{
    m_list.clear();
}

void ResultListFillTarget::addVideo(const service::Video &video, std::optional<quint64> rowTie)
{
    // Vekle skips a video without an id, and a failure in its upload time reaches the fill from
    // here.
    Vekle(m_list, video, rowTie);
}

void ResultListFillTarget::setProgressCaption(const QString &caption)
{
    m_progress.setCaption(caption);
}

void ResultListFillTarget::setProgressMax(int max)
{
    m_progress.setMax(max);
}

void ResultListFillTarget::setProgressPosition(int position)
{
    m_progress.setPosition(position);
}

void ResultListFillTarget::showRunning(bool running)
{
    // Exactly one of the pair is visible: Stop while running, Search otherwise.
    m_search.setItemVisible(!running);
    m_stop.setItemVisible(running);
}

void ResultListFillTarget::setListEnabled(bool enabled)
{
    m_list.setEnabled(enabled);
}

void ResultListFillTarget::connectFrames()
{
    // The list is told of its new items, and the caption takes the size of its text, once a frame while a fill
    // runs, not at every video.
    QObject::connect(&m_pacer, &platform::ui::FramePacer::framePainting, &m_list,
                     &platform::ui::listview::ListView::showNewItems);
    QObject::connect(&m_pacer, &platform::ui::FramePacer::framePainting, &m_progress,
                     &platform::ui::ProgressItem::fitCaption);
}

void ResultListFillTarget::fillBegins()
{
    m_pacer.hold();
    m_list.holdNewItems();
    m_progress.holdCaptionSize();
}

void ResultListFillTarget::fillEnds()
{
    // The release runs in the reverse order of the holds in fillBegins.
    m_progress.releaseCaptionSize();
    m_list.releaseNewItems();
    m_pacer.release();
}

void ResultListFillTarget::paintBeforeTransfer()
{
    m_pacer.paintBeforeWait();
}

} // namespace client::list
