#pragma once

#include <QFont>
#include <QSize>
#include <QString>

class QWidget;

namespace client::windows {

// The font of every window: Tahoma, 11 pixels high (the system's nearest face where Tahoma is missing).
QFont windowFont();

// A window with a small caption bar, a close box only and a fixed client area.
void makeToolWindow(QWidget &window, const QString &caption, QSize clientSize);

// Places a window in the middle of the screen it is on.
void centreOnScreen(QWidget &window);

} // namespace client::windows
