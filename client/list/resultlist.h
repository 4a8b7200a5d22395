#pragma once

namespace platform::ui::listview {
class ListView;
}

namespace client::list {

// Gives the main window's result list its columns, cell size, small picture and font, in the
// thumbnail style.
void configureResultList(platform::ui::listview::ListView &lv);

} // namespace client::list
