#pragma once

#include "platform/ui/listview/liststyle.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QRegion>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractItemView;
class QItemSelectionModel;
class QListView;
class QStackedWidget;
class QTreeView;

namespace platform::ui::listview {

class ListItemDelegate;
class ListItemModel;

// A header column of the report style.
struct ListColumn
{
    QString caption;
    int width = 50;
};

// The result list: one model of items shown through one of seven view styles.
//
// Items are addressed by their index in the order they were added; clearing the list
// releases every item with its cache. Switching the style keeps items, selection and caches.
// Any index that names no item fails with platform::core::Failure. Captions, and the tooltips that
// repeat them, are shown as written.
class ListView : public QWidget
{
    Q_OBJECT

public:
    // Draws an item's picture while the list paints it in a thumbnail style. doDefault starts
    // true. Nothing thrown here is shown from inside the paint: it is caught and reported
    // afterwards through thumbnailDrawFailed (a platform::core::Failure or std::exception with its
    // text, anything else as "Unknown error").
    using ThumbnailDrawHandler =
        std::function<void(int item, QPainter &painter, const QRect &rect, bool &doDefault)>;

    explicit ListView(QWidget *parent = nullptr);
    ~ListView() override;

    // Configuration.
    void setColumns(const QList<ListColumn> &columns);
    QList<ListColumn> columns() const;
    void setThumbnailCellSize(QSize size);
    QSize thumbnailCellSize() const;
    void setSmallImages(const QList<QPixmap> &images);
    void setThumbnailDrawHandler(ThumbnailDrawHandler handler);

    // The view style.
    ListStyle view() const;
    void setView(ListStyle style);

    // Items.
    int count() const;
    int add();
    void clear();

    QString caption(int item) const;
    QString slot(int item, int slot) const;
    void setSlot(int item, int slot, const QString &text);
    int imageIndex(int item) const;
    void setImageIndex(int item, int index);
    std::optional<QByteArray> cache(int item) const;
    // A new block drops the picture read from the one before.
    void setCache(int item, const QByteArray &block);
    // The picture that the reader of an item's cache block made of it, kept beside the block so that
    // later paints need not read the block again (it may share the block's memory rather than copy it).
    // None until one is set for the current block.
    std::optional<QImage> cachePicture(int item) const;
    void setCachePicture(int item, const QImage &picture);
    std::optional<quint64> rowTie(int item) const;
    // An opaque number naming the row an item was listed from (a dataset bookmark, say).
    void setRowTie(int item, quint64 row);
    bool isBold(int item) const;
    void setBold(int item, bool bold);
    QColor borderColor(int item) const;
    void setBorderColor(int item, const QColor &color);

    // Selection: at most one item.
    int selectedCount() const;
    int firstSelected() const;   // -1 when nothing is selected
    void setSelected(int item);  // -1 clears the selection

    // New items held back from the views (holds nest): an item added meanwhile is in the list at once (count(),
    // its slots and caches) but shown, with every other item added since, only at showNewItems() and at every
    // release, as if it had been added there; where it sits (itemRect, pictureRect, scrollTo, setSelected) shows
    // it first. A view lays all its items out again at every item it is told of: a list filled item by item, and
    // painted once a frame, is told of them once a frame instead.
    void holdNewItems();
    void releaseNewItems();
    void showNewItems();

    // Updates: paints of the items wait until the outermost endUpdate, which repaints at once what the
    // update changed: the items added or changed inside it that are in view, and the scroll bars when
    // their slider moved. The rest of the list is painted again only when the update resized or scrolled
    // what is shown (a scroll bar that comes or goes, say).
    void beginUpdate();
    void endUpdate();
    bool isUpdating() const { return m_updateDepth > 0; }

    // The view that shows the current style, and where an item sits in its viewport.
    QAbstractItemView *activeView() const;
    QRect itemRect(int item) const;
    // Where a thumbnail style draws the item's picture, in the same coordinates.
    QRect pictureRect(int item) const;
    void scrollTo(int item);

signals:
    void itemClick(int item);
    void itemDblClick(int item);
    // The user selected another item than by a click on it: by a key (the arrows, Home, End, the page keys,
    // Space, typing the start of a caption), by another mouse button, or by a drag that ended on it. What the
    // program selects, adds or clears raises nothing.
    void selectedByUser(int item);
    // Delivered by a zero timer of the event loop after the paint in which the failure happened: never inside a
    // wait that runs no timers (a blocking transfer's, which repaints the window), so that the handler, which
    // shows a message, runs after it.
    void thumbnailDrawFailed(const QString &message);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The rows an update changed, from the model's own notices.
    struct Changes
    {
        int first = -1;
        int last = -1;
        bool all = false;
        QRegion held;   // paints that came while the update was open
    };

    // A key press, or a mouse button from its press to its release, in one of the views.
    struct UserInput
    {
        bool open = false;
        int selected = -1;   // the item selected when it began
        int clicked = -1;    // the item a click inside it told of
    };

    void userInputBegins();
    void userInputEnds();
    void noteRows(int first, int last);
    void noteAll();
    QRegion changedRegion() const;
    bool drawPicture(int item, QPainter &painter, const QRect &rect);
    void reportDrawFailure(const QString &message);
    void configureListView(ListStyle style);
    void layOutPending();
    void showItem(int item);

    ListItemModel *m_model = nullptr;
    ListItemDelegate *m_delegate = nullptr;         // the styles of the list view
    ListItemDelegate *m_reportDelegate = nullptr;   // the report view
    QItemSelectionModel *m_selection = nullptr;
    QStackedWidget *m_stack = nullptr;
    QListView *m_listView = nullptr;
    QTreeView *m_reportView = nullptr;
    ThumbnailDrawHandler m_drawHandler;
    ListStyle m_style = ListStyle::Thumbnail;
    int m_updateDepth = 0;
    Changes m_changes;
    QTimer m_failureReport;   // pending while a failure waits to be told
    QString m_failure;        // the first failure of the paint
    UserInput m_input;
};

} // namespace platform::ui::listview
