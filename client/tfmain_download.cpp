#include "client/tfmain.h"

namespace client {

// Downloading a video and playing a local file.

void TfMain::btndownClick(QObject *) {}

void TfMain::btnflvClick(QObject *) {}

} // namespace client
