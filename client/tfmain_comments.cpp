#include "client/tfmain.h"

// The comments of the current video.

void TfMain::btncommentClick(QObject *) {}
