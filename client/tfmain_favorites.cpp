#include "client/tfmain.h"

namespace client {

// Favorites and history.

void TfMain::btnFavClick(QObject *) {}

void TfMain::History() {}

void TfMain::dxBarButton26Click(QObject *) {}

void TfMain::btnHistoryClick(QObject *) {}

void TfMain::dxBarButton38Click(QObject *) {}

} // namespace client
