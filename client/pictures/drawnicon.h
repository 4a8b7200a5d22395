#pragma once

#include <QIcon>

class QPainter;

namespace client::pictures {

// Draws a picture into a box of 16 by 16 units, which the icon scales to the size it is shown at.
using Drawing = void (*)(QPainter &painter);

// An icon drawn on demand: each size and mode is drawn the first time it is asked for and kept; a disabled or
// selected icon is the style's rendering of the normal one, as for an icon made of pixmaps.
QIcon drawnIcon(Drawing drawing);

} // namespace client::pictures
