#pragma once

#include "platform/ui/barbutton.h"

#include <QList>
#include <QObject>
#include <QToolBar>

class QMainWindow;
class QMenu;

namespace platform::ui {

// A toolbar: items in a row, left to right. The user can neither move nor customise it; only a bar made
// user-closable carries a close button at its end. Captions and hints are shown as written.
class Bar : public QToolBar
{
    Q_OBJECT

public:
    // The name is the bar's caption and its object name.
    explicit Bar(const QString &name, QWidget *parent = nullptr);

    BarButton *addButton(const QString &name, const QString &caption, const QString &hint,
                         const QIcon &glyph = {},
                         BarButton::PaintStyle style = BarButton::PaintStyle::Standard);
    // A button that opens a menu; entries are added to the menu returned.
    QMenu *addSubMenu(const QString &caption, const QString &name = {});
    // Hosts a control (a text box, a combo, a progress item) as the next item.
    QAction *addControl(QWidget *control);

    void setUserClosable(bool closable);
};

// A menu entry with its caption and hint.
QAction *addMenuItem(QMenu *menu, const QString &name, const QString &caption, const QString &hint);
// A sub-menu inside a menu.
QMenu *addSubMenu(QMenu *menu, const QString &caption, const QString &name = {});

// The bars of one main window, by index in the order they were added.
class BarManager : public QObject
{
    Q_OBJECT

public:
    explicit BarManager(QMainWindow &window);

    // A bar docked in the area; a new row starts before it when asked.
    Bar *addBar(const QString &name, Qt::ToolBarArea area, bool newRow = false);

    int count() const { return int(m_bars.size()); }
    Bar *bar(int index) const { return m_bars.at(index); }

private:
    QMainWindow &m_window;
    QList<Bar *> m_bars;
};

} // namespace platform::ui
