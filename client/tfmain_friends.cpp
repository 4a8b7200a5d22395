#include "client/tfmain.h"

namespace client {

// A user's friends on the Friend bar.

void TfMain::dxBarButton24Click(QObject *) {}

void TfMain::cxFriendChange(QObject *) {}

} // namespace client
