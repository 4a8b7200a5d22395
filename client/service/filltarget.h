#pragma once

#include "client/service/video.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace client::service {

// Where a fill of the result list shows what it finds: the list, the toolbar's progress item and the
// Search/Stop pair. The window puts its widgets behind it, so the fills themselves hold no widget.
class FillTarget
{
public:
    virtual ~FillTarget() = default;

    virtual void clearList() = 0;
    // Adds an item for a video that has an id (Vekle); rowTie ties the item to a stored row whose picture it
    // shows.
    virtual void addVideo(const Video &video, std::optional<quint64> rowTie = std::nullopt) = 0;

    virtual void setProgressCaption(const QString &caption) = 0;
    virtual void setProgressMax(int max) = 0;
    virtual void setProgressPosition(int position) = 0;

    // "Stop" in the place of "Search" while a request runs, and back.
    virtual void showRunning(bool running) = 0;

    // A list that takes no clicks while a walk of stored rows fills it, and takes them again.
    virtual void setListEnabled(bool enabled) = 0;

    // Paints at once what the last steps changed, processing no messages: a transfer that blocks the window
    // follows, and the user must see that the click was heard.
    virtual void paintNow() = 0;
};

} // namespace client::service
