#pragma once

#include <QtGlobal>

namespace testsupport {

// A port on 127.0.0.1 on which nothing listens, for as long as the process lives: a connection to it is refused
// at once.
quint16 closedPort();

} // namespace testsupport
