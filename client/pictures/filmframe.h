#pragma once

#include <QPixmap>

namespace client::pictures {

// The one small picture every item of the result list shows beside its caption: a film frame.
QPixmap filmFrame();

} // namespace client::pictures
