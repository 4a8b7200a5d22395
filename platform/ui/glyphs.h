#pragma once

#include <QIcon>

namespace platform::ui {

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

QIcon glyph(Glyph which);

} // namespace platform::ui
