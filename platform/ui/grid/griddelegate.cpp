/*
 * Draws grid cells and adds the focus frame to the view's current cell even when the view lacks
 * the keyboard focus.
 */
#include "platform/ui/grid/griddelegate.h"

#include <QAbstractItemView>

namespace platform::ui::grid {

GridDelegate::GridDelegate(QAbstractItemView *view) : QStyledItemDelegate(view), m_view(view) {}

void GridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // m_view is a QPointer, so once the view is gone the state stays as the base class set it.
    if (m_view && index.isValid() && index == m_view->currentIndex())
        option->state |= QStyle::State_HasFocus;
}

} // namespace platform::ui::grid
