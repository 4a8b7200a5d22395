#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace platform::ui {

// Text from outside the program (from the service, a file or the user) is shown as written. Left to
// itself, Qt takes a text that looks like markup for rich text, and then reads and draws every picture the
// text names: a title such as <img src="/dev/zero"> would never finish loading.

// A label that shows its text as written.
QLabel *plainLabel(const QString &text, QWidget *parent);

// A tooltip that shows the text as written. Qt decides by itself whether a tooltip is markup; a text it
// would take for markup is escaped, and any other is left as it is, since Qt shows it as written already.
QString plainToolTip(const QString &text);

} // namespace platform::ui
