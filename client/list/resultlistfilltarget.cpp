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
    m_search.setItemVisible(!running);
    m_stop.setItemVisible(running);
}

void ResultListFillTarget::setListEnabled(bool enabled)
{
    m_list.setEnabled(enabled);
}

void ResultListFillTarget::fillBegins()
{
    m_pacer.hold();
}

void ResultListFillTarget::fillEnds()
{
    m_pacer.release();
}

void ResultListFillTarget::paintBeforeTransfer()
{
    m_pacer.paintBeforeWait();
}

} // namespace client::list
