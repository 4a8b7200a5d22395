/*
 * Maps a download status and a bar part to the colour that part is filled with.
 */
#include "platform/ui/download/barcolours.h"

namespace platform::ui::download {

QColor barColour(BarPart part, net::download::Status status)
{
    using net::download::Status;
    // Statuses other than Failed and Errors break out and take the colour of their part.
    switch (status) {
    case Status::Failed:
        return QColor(255, 0, 0);
    case Status::Errors:
        return QColor(255, 255, 0);
    case Status::Unknown:
    case Status::Process:
    case Status::Success:
    case Status::Terminated:
        break;
    }
    return part == BarPart::Item ? QColor(0, 0, 255) : QColor(0, 128, 0);
}

} // namespace platform::ui::download
