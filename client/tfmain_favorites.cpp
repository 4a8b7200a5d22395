#include "client/tfmain.h"

// Favorites and history.

void TfMain::btnFavClick(QObject *) {}

void TfMain::History() {}

void TfMain::dxBarButton26Click(QObject *) {}

void TfMain::btnHistoryClick(QObject *) {}

void TfMain::dxBarButton38Click(QObject *) {}
