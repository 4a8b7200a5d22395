#include "client/tfmain.h"

// The result list: items, view styles and thumbnails.

void TfMain::setUpList() {}

void TfMain::Vekle(Video) {}

void TfMain::lvItemThumbnailDraw(QObject *, int, QPainter &, const QRect &, bool &) {}

void TfMain::dxBarButton27Click(QObject *) {}

void TfMain::dxBarButton28Click(QObject *) {}

void TfMain::dxBarButton29Click(QObject *) {}

void TfMain::dxBarButton2Click(QObject *) {}

void TfMain::dxBarButton3Click(QObject *) {}

void TfMain::dxBarButton8Click(QObject *) {}

void TfMain::dxBarButton16Click(QObject *) {}
