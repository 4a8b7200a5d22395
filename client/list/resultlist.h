#pragma once

namespace platform {
class ListView;
}

// Gives the main window's result list its columns, cell size, small picture and font, in the
// thumbnail style.
void configureResultList(platform::ListView &lv);
