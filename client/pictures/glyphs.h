#pragma once

#include <QIcon>

namespace client::pictures {

// The pictures on the program's buttons, by what they stand for.
enum class Glyph {
    Search,
    Stop,
    Settings,
    StayOnTop,
    Info,
    Donate,
    Favorites,
    OpenFile,
    History,
    UserProfile,
    AuthorInfo,
    AuthorVideos,
    TagSearch,
    Related,
    Copy,
    AddFavorite,
    Download,
    Comments,
};

// The program's own drawing of a glyph, at whatever size it is shown. Nothing is looked up in the icon theme or
// read from a file, and nothing is drawn before the button is painted.
QIcon glyph(Glyph which);

} // namespace client::pictures
