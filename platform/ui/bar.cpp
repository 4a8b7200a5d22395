/*
 * Builds fixed toolbars for a main window and fills them with buttons, menu buttons, hosted
 * controls and an optional close button. BarManager creates each Bar as a child of the window,
 * docks it and keeps it in a list in order of creation. Each item goes in through addWidget, and
 * the returned action is handed to the BarButton so that its visibility is later switched through
 * that action.
 */
#include "platform/ui/bar.h"

#include "platform/ui/plaintext.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QStyle>

namespace platform::ui {

Bar::Bar(const QString &name, QWidget *parent) : QToolBar(name, parent)
{
    setObjectName(name);
    setMovable(false);
    setFloatable(false);
    // The bar's own show/hide entry would let the user close any bar.
    toggleViewAction()->setEnabled(false);
}

BarButton *Bar::addButton(const QString &name, const QString &caption, const QString &hint,
                          const QIcon &glyph, BarButton::PaintStyle style)
{
    auto *button = new BarButton(this);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(plainToolTip(hint));
    button->setGlyph(glyph);
    button->setPaintStyle(style);
    // Qt shows or hides a widget hosted on a toolbar through this action, which itemVisible and
    // setItemVisible then use.
    button->setBarAction(addWidget(button));
    return button;
}

QMenu *Bar::addSubMenu(const QString &caption, const QString &name)
{
    auto *button = new BarButton(this);
    button->setText(caption);
    button->setToolTip(plainToolTip(caption));
    button->setPopupMode(QToolButton::InstantPopup);
    // The button owns the menu, and InstantPopup opens it on any click of the button.
    auto *menu = new QMenu(caption, button);
    menu->setObjectName(name);
    menu->setToolTipsVisible(true);
    button->setMenu(menu);
    button->setBarAction(addWidget(button));
    return menu;
}

QAction *Bar::addControl(QWidget *control)
{
    return addWidget(control);
}

void Bar::setUserClosable(bool closable)
{
    // Only the first call with true builds the spacer and the close button; later calls just show
    // or hide the button and leave the spacer in place.
    if (auto *existing = findChild<QToolButton *>(QStringLiteral("barCloseButton"))) {
        existing->setVisible(closable);
        return;
    }
    if (!closable)
        return;
    auto *spacer = new QWidget(this);
    spacer->setObjectName(QStringLiteral("barCloseSpacer"));
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The spacer and the button are appended, so they sit at the bar's end only when no item is
    // added after them.
    addWidget(spacer);
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("barCloseButton"));
    close->setAutoRaise(true);
    close->setIcon(QApplication::style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setToolTip(tr("Close"));
    // Closing only hides the bar, which stays in the window and can be shown again.
    connect(close, &QToolButton::clicked, this, &QWidget::hide);
    addWidget(close);
}

QAction *addMenuItem(QMenu *menu, const QString &name, const QString &caption, const QString &hint)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    action->setToolTip(plainToolTip(hint));
    return action;
}

QMenu *addSubMenu(QMenu *menu, const QString &caption, const QString &name)
{
    QMenu *subMenu = menu->addMenu(caption);
    subMenu->setObjectName(name);
    subMenu->setToolTipsVisible(true);
    return subMenu;
}

BarManager::BarManager(QMainWindow &window) : QObject(&window), m_window(window)
{
    // No customizing: the main window offers no menu of bars.
    window.setContextMenuPolicy(Qt::NoContextMenu);
}

Bar *BarManager::addBar(const QString &name, Qt::ToolBarArea area, bool newRow)
{
    if (newRow)
        m_window.addToolBarBreak(area);
    auto *bar = new Bar(name, &m_window);
    m_window.addToolBar(area, bar);
    m_bars.append(bar);
    return bar;
}

} // namespace platform::ui
