#pragma once

#include <QDomDocument>

#include <cstdint>

namespace platform::xml {

// What a document and every node handle taken from it share: the parsed tree and the number of its load.
// A handle is good only while the document is active and still holds the load the handle was taken from.
struct DocumentState
{
    QDomDocument dom;
    std::uint64_t load = 0; // raised by every load and every deactivation
    bool active = false;
};

} // namespace platform::xml
