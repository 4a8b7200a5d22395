/*
 * Gives every window the same font and a fixed-size tool frame, and centres a window on its
 * screen; makeToolWindow takes its font from windowFont.
 */
#include "client/windows/windowstyle.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace client::windows {

QFont windowFont()
{
    // Where Tahoma is missing, a face about as narrow, so that captions fit the places laid out for them.
    static const bool substitutesKnown = [] {
        // A function-local static runs its initialiser once, so the substitutions are registered
        // on the first call only.
        QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                                   {QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Liberation Sans Narrow"),
                                    QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
        return true;
    }();
    Q_UNUSED(substitutesKnown);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    return font;
}

void makeToolWindow(QWidget &window, const QString &caption, QSize clientSize)
{
    window.setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    window.setWindowTitle(caption);
    window.setFont(windowFont());
    // A fixed size sets the minimum and maximum alike, so the window cannot be resized.
    window.setFixedSize(clientSize);
}

void centreOnScreen(QWidget &window)
{
    const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame rectangle, caption bar included, is what gets centred, so the whole window sits in
    // the middle of the available area.
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

} // namespace client::windows
