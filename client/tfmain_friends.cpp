#include "client/tfmain.h"

// A user's friends on the Friend bar.

void TfMain::dxBarButton24Click(QObject *) {}

void TfMain::cxFriendChange(QObject *) {}
