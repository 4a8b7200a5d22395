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

    // From a fill's start to its end the window is painted at most once a frame, however often the fill changes
    // it and processes messages; at its end it is painted at once, whole. Fills nest.
    virtual void fillBegins() = 0;
    virtual void fillEnds() = 0;

    // Paints what the last steps changed, processing no messages, unless the window was painted within the frame:
    // a transfer that blocks the window follows, and the user must see that the click was heard. (When it was
    // painted that recently, the transfer's wait paints the rest once it has lasted a frame.)
    virtual void paintBeforeTransfer() = 0;
};

} // namespace client::service
