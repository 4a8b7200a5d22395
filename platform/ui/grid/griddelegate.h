#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

class QAbstractItemView;

namespace platform::ui::grid {

// Draws a grid's cells as plain text (never as markup), and the frame of the current cell whether or not
// the grid has the keyboard focus, so that the place a user left stays marked.
class GridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit GridDelegate(QAbstractItemView *view);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    QPointer<QAbstractItemView> m_view;
};

} // namespace platform::ui::grid
