#pragma once

namespace platform::ui::listview {

// The ways the result list can lay out its items.
enum class ListStyle {
    Thumbnail,
    FilmStrip,
    Icon,
    SmallIcon,
    List,
    Report,
    Tile,
};

// The two styles in which items show an owner-drawn picture.
constexpr bool showsThumbnails(ListStyle style)
{
    return style == ListStyle::Thumbnail || style == ListStyle::FilmStrip;
}

} // namespace platform::ui::listview
