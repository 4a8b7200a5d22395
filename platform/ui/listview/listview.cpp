#include "platform/ui/listview/listview.h"

namespace platform {

ListView::ListView(QWidget *parent) : QWidget(parent) {}

ListView::~ListView() = default;

} // namespace platform
