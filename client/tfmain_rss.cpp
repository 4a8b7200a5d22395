#include "client/tfmain.h"

namespace client {

// The feed lists.

void TfMain::RSSSearch(const QString &) {}

void TfMain::dxBarButton4Click(QObject *) {}

void TfMain::dxBarButton5Click(QObject *) {}

void TfMain::dxBarButton6Click(QObject *) {}

void TfMain::dxBarButton7Click(QObject *) {}

void TfMain::dxBarButton9Click(QObject *) {}

void TfMain::dxBarButton10Click(QObject *) {}

void TfMain::dxBarButton11Click(QObject *) {}

void TfMain::dxBarButton12Click(QObject *) {}

void TfMain::dxBarButton13Click(QObject *) {}

void TfMain::dxBarButton14Click(QObject *) {}

void TfMain::dxBarButton15Click(QObject *) {}

} // namespace client
