#pragma once

#include "client/service/filltarget.h"

namespace platform::ui::listview {
class ListView;
}
namespace platform::ui {
class BarButton;
class FramePacer;
class ProgressItem;
} // namespace platform::ui

namespace client::list {

// The main window's widgets behind the fills: its result list, the progress item and the Search/Stop pair of
// the toolbar, and the window's frame pacer, which the fills hold.
class ResultListFillTarget final : public service::FillTarget
{
public:
    ResultListFillTarget(platform::ui::FramePacer &pacer, platform::ui::listview::ListView &list,
                         platform::ui::ProgressItem &progress, platform::ui::BarButton &search,
                         platform::ui::BarButton &stop)
        : m_pacer(pacer), m_list(list), m_progress(progress), m_search(search), m_stop(stop)
    {
        connectFrames();
    }

    void clearList() override;
    void addVideo(const service::Video &video, std::optional<quint64> rowTie) override;
    void setProgressCaption(const QString &caption) override;
    void setProgressMax(int max) override;
    void setProgressPosition(int position) override;
    void showRunning(bool running) override;
    void setListEnabled(bool enabled) override;
    void fillBegins() override;
    void fillEnds() override;
    void paintBeforeTransfer() override;

private:
    void connectFrames();

    platform::ui::FramePacer &m_pacer;
    platform::ui::listview::ListView &m_list;
    platform::ui::ProgressItem &m_progress;
    platform::ui::BarButton &m_search;
    platform::ui::BarButton &m_stop;
};

} // namespace client::list
