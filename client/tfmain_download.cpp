#include "client/tfmain.h"

// Downloading a video and playing a local file.

void TfMain::btndownClick(QObject *) {}

void TfMain::btnflvClick(QObject *) {}
