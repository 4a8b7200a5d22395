#pragma once

#include <QIcon>
#include <QPixmap>

namespace client::pictures {

// The program's pictures, drawn rather than shipped as files.
QIcon programIcon();
// What the details panel shows before a video is clicked.
QPixmap detailsPicture();
// The fixed picture of the profile window.
QPixmap profilePicture();

} // namespace client::pictures
