#include "client/tfmain.h"

namespace client {

// The details panel and opening a video's page.

void TfMain::lvItemClick(QObject *, int) {}

void TfMain::lvItemDblClick(QObject *, int) {}

void TfMain::btnembedClick(QObject *) {}

void TfMain::cxthumbClick(QObject *) {}

} // namespace client
