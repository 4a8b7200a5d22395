#pragma once

#include <QtGlobal>

namespace testsupport {

// How much a server on 127.0.0.1 may have handed its socket beyond what its client kept, by the time the client's
// stop reaches it: its own queue, both systems' socket buffers (which the system grows as it sees fit), and what
// the client's network layer read ahead of its reader. Under load well over 100 MiB have been seen. A transfer
// that stops at its bound has the server send at most the bound and this; the tests serve far more past a bound
// (1 GiB, or an endless body), which a transfer that read on would take whole.
inline constexpr qint64 loopbackSlackBytes = 256 * 1024 * 1024;

} // namespace testsupport
