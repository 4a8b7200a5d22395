#include "client/tfmain.h"

namespace client {

// A user's profile.

void TfMain::Userinfo(const QString &) {}

void TfMain::btnuserinfoClick(QObject *) {}

void TfMain::dxBarButton22Click(QObject *) {}

void TfMain::dxBarButton31Click(QObject *) {}

} // namespace client
