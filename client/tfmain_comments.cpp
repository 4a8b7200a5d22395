#include "client/tfmain.h"

namespace client {

// The comments of the current video.

void TfMain::btncommentClick(QObject *) {}

} // namespace client
