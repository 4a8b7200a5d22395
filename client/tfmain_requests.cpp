#include "client/tfmain.h"

// List requests and the commands of the search bar.

void TfMain::Search(const QString &) {}

void TfMain::VidSearch(const QString &) {}

void TfMain::btnsearchClick(QObject *) {}

void TfMain::btndurClick(QObject *) {}

void TfMain::cxsearchKeyDown(QObject *, int, Qt::KeyboardModifiers) {}

void TfMain::btntagsearchClick(QObject *) {}

void TfMain::btnrelClick(QObject *) {}

void TfMain::btnuservideoClick(QObject *) {}

void TfMain::dxBarButton17Click(QObject *) {}

void TfMain::dxBarButton18Click(QObject *) {}

void TfMain::dxBarButton19Click(QObject *) {}

void TfMain::dxBarButton20Click(QObject *) {}

void TfMain::dxBarButton21Click(QObject *) {}

void TfMain::dxBarButton23Click(QObject *) {}

void TfMain::dxBarButton25Click(QObject *) {}
