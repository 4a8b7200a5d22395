#include "platform/ui/listview/listview.h"

#include "platform/core/failure.h"
#include "platform/ui/listview/listitemdelegate.h"
#include "platform/ui/listview/listitemmodel.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListView>
#include <QPaintEvent>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTreeView>
#include <QVBoxLayout>

#include <functional>
#include <utility>

namespace platform::ui::listview {

namespace {

// Item views lay out new rows from a zero timer; the list lays them out when it repaints.
// The view also tells the list where the user's own input begins and ends: a key press, or a mouse button
// from its press to its release (a double-click the view takes for a press counts as one), so that the list
// can tell a selection the user made from one the program made.
template <class View>
class PromptView : public View
{
public:
    using View::View;
    void layOutNow() { View::executeDelayedItemsLayout(); }

    std::function<void()> inputBegins;
    std::function<void()> inputEnds;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        inputBegins();
        View::keyPressEvent(event);
        inputEnds();
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        inputBegins();
        View::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        View::mouseReleaseEvent(event);
        inputEnds();
    }
};

using StyleListView = PromptView<QListView>;
using ReportView = PromptView<QTreeView>;

void prepareView(QAbstractItemView &view, QAbstractItemModel *model, QItemSelectionModel *selection,
                 QAbstractItemDelegate *delegate)
{
    view.setModel(model);
    QItemSelectionModel *own = view.selectionModel();
    view.setSelectionModel(selection);
    delete own;
    view.setItemDelegate(delegate);
    view.setSelectionMode(QAbstractItemView::SingleSelection);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    view.setDragEnabled(false);
}

// What a paint of a scroll bar shows: where its slider sits and which of its ends it stands at.
struct BarLook
{
    explicit BarLook(const QScrollBar &bar)
        : value(bar.value()), atMinimum(bar.value() == bar.minimum()), atMaximum(bar.value() == bar.maximum()),
          enabled(bar.isEnabled())
    {
        QStyleOptionSlider option;
        option.initFrom(&bar);
        option.orientation = bar.orientation();
        option.minimum = bar.minimum();
        option.maximum = bar.maximum();
        option.sliderPosition = bar.sliderPosition();
        option.sliderValue = bar.value();
        option.singleStep = bar.singleStep();
        option.pageStep = bar.pageStep();
        option.upsideDown = bar.invertedAppearance();
        if (bar.orientation() == Qt::Horizontal)
            option.state |= QStyle::State_Horizontal;
        slider = bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar);
    }
    bool operator==(const BarLook &) const = default;

    QRect slider;
    int value;
    bool atMinimum;
    bool atMaximum;
    bool enabled;
};

// A view lays out its items by asking for a paint of its whole viewport, and its scroll bars ask for one
// at every change of their range. While this lives the widget takes no such request, so that only what
// changed is painted.
// Qt reserves WA_UpdatesDisabled for itself: setUpdatesEnabled() sets and clears it, and its documentation
// asks widgets not to touch it. It is set here directly all the same, because setUpdatesEnabled(true)
// would ask for a paint of the whole widget when it clears the flag, which is the very paint an update
// exists to avoid. The flag is only set on a widget whose updates are enabled and is cleared again on the
// same widget before anything else can look at it, so the state that Qt keeps is the one it was given.
class QuietWidget
{
public:
    explicit QuietWidget(QWidget &widget) : m_widget(widget), m_quiet(widget.updatesEnabled())
    {
        if (m_quiet)
            m_widget.setAttribute(Qt::WA_UpdatesDisabled, true);
    }
    ~QuietWidget()
    {
        if (m_quiet)
            m_widget.setAttribute(Qt::WA_UpdatesDisabled, false);
    }
    QuietWidget(const QuietWidget &) = delete;
    QuietWidget &operator=(const QuietWidget &) = delete;

private:
    QWidget &m_widget;
    bool m_quiet;
};

} // namespace

ListView::ListView(QWidget *parent)
    : QWidget(parent),
      m_model(new ListItemModel(this)),
      m_delegate(new ListItemDelegate(this)),
      m_reportDelegate(new ListItemDelegate(this)),
      m_selection(new QItemSelectionModel(m_model, this)),
      m_stack(new QStackedWidget(this))
{
    m_failureReport.setSingleShot(true);
    m_failureReport.setInterval(0);
    connect(&m_failureReport, &QTimer::timeout, this, [this] { emit thumbnailDrawFailed(m_failure); });

    auto *listView = new StyleListView(m_stack);
    auto *reportView = new ReportView(m_stack);
    m_listView = listView;
    m_reportView = reportView;

    prepareView(*m_listView, m_model, m_selection, m_delegate);
    m_listView->setUniformItemSizes(true);
    m_listView->setResizeMode(QListView::Adjust);
    m_listView->setMovement(QListView::Static);
    m_listView->setSpacing(0);

    m_reportDelegate->setListStyle(ListStyle::Report);
    prepareView(*m_reportView, m_model, m_selection, m_reportDelegate);
    m_reportView->setRootIsDecorated(false);
    m_reportView->setItemsExpandable(false);
    m_reportView->setUniformRowHeights(true);
    m_reportView->setAllColumnsShowFocus(true);
    m_reportView->setSortingEnabled(false);
    m_reportView->header()->setSectionsClickable(false);
    m_reportView->header()->setSectionsMovable(false);
    m_reportView->header()->setStretchLastSection(false);

    m_stack->addWidget(m_listView);
    m_stack->addWidget(m_reportView);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);

    m_delegate->setPictureHook([this](int item, QPainter &painter, const QRect &rect) {
        return drawPicture(item, painter, rect);
    });

    // What an update changed, from the model's own notices: rows after an insertion move down.
    connect(m_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int) { noteRows(first, m_model->shownCount() - 1); });
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                noteRows(topLeft.row(), bottomRight.row());
            });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &ListView::noteAll);
    connect(m_model, &QAbstractItemModel::modelReset, this, &ListView::noteAll);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &ListView::noteAll);
    m_listView->viewport()->installEventFilter(this);
    m_reportView->viewport()->installEventFilter(this);

    listView->inputBegins = reportView->inputBegins = [this] { userInputBegins(); };
    listView->inputEnds = reportView->inputEnds = [this] { userInputEnds(); };
    for (QAbstractItemView *view : {static_cast<QAbstractItemView *>(m_listView),
                                    static_cast<QAbstractItemView *>(m_reportView)}) {
        connect(view, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
            if (!index.isValid())
                return;
            m_input.clicked = index.row();
            emit itemClick(index.row());
        });
        connect(view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
            if (index.isValid())
                emit itemDblClick(index.row());
        });
    }

    setView(ListStyle::Thumbnail);
}

ListView::~ListView()
{
    // The views go before the model and the selection they show.
    delete m_stack;
}

void ListView::setColumns(const QList<ListColumn> &columns)
{
    QStringList captions;
    for (const ListColumn &column : columns)
        captions << column.caption;
    m_model->setColumns(captions);
    for (int i = 0; i < columns.size(); ++i)
        m_reportView->header()->resizeSection(i, columns[i].width);
}

QList<ListColumn> ListView::columns() const
{
    QList<ListColumn> result;
    const QStringList &captions = m_model->columns();
    for (int i = 0; i < captions.size(); ++i)
        result.append({captions[i], m_reportView->header()->sectionSize(i)});
    return result;
}

void ListView::setThumbnailCellSize(QSize size)
{
    m_delegate->setThumbnailCellSize(size);
    configureListView(m_style);
}

QSize ListView::thumbnailCellSize() const
{
    return m_delegate->thumbnailCellSize();
}

void ListView::setSmallImages(const QList<QPixmap> &images)
{
    m_delegate->setSmallImages(images);
    m_reportDelegate->setSmallImages(images);
    activeView()->viewport()->update();
}

void ListView::setThumbnailDrawHandler(ThumbnailDrawHandler handler)
{
    m_drawHandler = std::move(handler);
}

ListStyle ListView::view() const
{
    return m_style;
}

void ListView::setView(ListStyle style)
{
    m_style = style;
    if (style == ListStyle::Report) {
        m_stack->setCurrentWidget(m_reportView);
    } else {
        configureListView(style);
        m_stack->setCurrentWidget(m_listView);
    }
    const QModelIndex current = m_selection->currentIndex();
    if (current.isValid())
        activeView()->scrollTo(current);
    activeView()->viewport()->update();
}

void ListView::configureListView(ListStyle style)
{
    if (style == ListStyle::Report)
        return;
    m_delegate->setListStyle(style);
    const bool columnsDown = style == ListStyle::List;
    m_listView->setViewMode(QListView::ListMode);
    m_listView->setFlow(columnsDown ? QListView::TopToBottom : QListView::LeftToRight);
    m_listView->setWrapping(style != ListStyle::FilmStrip);
    m_listView->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_listView->setVerticalScrollBarPolicy(style == ListStyle::FilmStrip || columnsDown ? Qt::ScrollBarAlwaysOff
                                                                                          : Qt::ScrollBarAsNeeded);
    // The cell size changes with the style; the view must measure its items again.
    m_listView->setUniformItemSizes(false);
    m_listView->setUniformItemSizes(true);
    m_listView->doItemsLayout();
}

int ListView::count() const
{
    return m_model->count();
}

int ListView::add()
{
    return m_model->append();
}

void ListView::clear()
{
    m_model->clear();
}

QString ListView::caption(int item) const
{
    return slot(item, 0);
}

QString ListView::slot(int item, int slot) const
{
    return m_model->item(item).captions.value(slot);
}

void ListView::setSlot(int item, int slot, const QString &text)
{
    m_model->setSlot(item, slot, text);
}

int ListView::imageIndex(int item) const
{
    return m_model->item(item).imageIndex;
}

void ListView::setImageIndex(int item, int index)
{
    m_model->setImageIndex(item, index);
}

std::optional<QByteArray> ListView::cache(int item) const
{
    return m_model->item(item).cache;
}

void ListView::setCache(int item, const QByteArray &block)
{
    m_model->setCache(item, block);
}

std::optional<QImage> ListView::cachePicture(int item) const
{
    return m_model->item(item).picture;
}

void ListView::setCachePicture(int item, const QImage &picture)
{
    m_model->setCachePicture(item, picture);
}

std::optional<quint64> ListView::rowTie(int item) const
{
    return m_model->item(item).rowTie;
}

void ListView::setRowTie(int item, quint64 row)
{
    m_model->setRowTie(item, row);
}

bool ListView::isBold(int item) const
{
    return m_model->item(item).bold;
}

void ListView::setBold(int item, bool bold)
{
    m_model->setMark(item, bold, m_model->item(item).borderColor);
}

QColor ListView::borderColor(int item) const
{
    return m_model->item(item).borderColor;
}

void ListView::setBorderColor(int item, const QColor &color)
{
    m_model->setMark(item, m_model->item(item).bold, color);
}

int ListView::selectedCount() const
{
    return firstSelected() < 0 ? 0 : 1;
}

int ListView::firstSelected() const
{
    int first = -1;
    for (const QItemSelectionRange &range : m_selection->selection()) {
        if (range.isValid() && (first < 0 || range.top() < first))
            first = range.top();
    }
    return first;
}

void ListView::setSelected(int item)
{
    if (item < 0) {
        m_selection->clearSelection();
        return;
    }
    m_model->item(item); // fails for an index that names no item
    showItem(item);
    const QModelIndex index = m_model->index(item, 0);
    m_selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ListView::userInputBegins()
{
    if (m_input.open)
        return;
    m_input = {true, firstSelected(), -1};
}

void ListView::userInputEnds()
{
    if (!m_input.open)
        return;
    const UserInput input = std::exchange(m_input, {});
    const int selected = firstSelected();
    // A click has told of its item already.
    if (selected >= 0 && selected != input.selected && selected != input.clicked)
        emit selectedByUser(selected);
}

void ListView::holdNewItems()
{
    m_model->holdRows();
}

void ListView::releaseNewItems()
{
    showNewItems();
    m_model->releaseRows();
}

void ListView::showNewItems()
{
    if (m_model->shownCount() == m_model->count())
        return;
    // In an update of its own, so that only what the new items change is painted.
    beginUpdate();
    m_model->showRows();
    endUpdate();
}

void ListView::showItem(int item)
{
    if (item >= m_model->shownCount())
        showNewItems();
}

void ListView::beginUpdate()
{
    if (m_updateDepth++ == 0)
        m_model->holdChanges();
}

void ListView::endUpdate()
{
    if (m_updateDepth == 0)
        return;
    if (m_updateDepth == 1)
        m_model->releaseChanges();   // still within the update, so that its rows count as changed by it
    if (--m_updateDepth > 0)
        return;
    QAbstractItemView *view = activeView();
    QWidget *viewport = view->viewport();
    QScrollBar *const bars[] = {view->horizontalScrollBar(), view->verticalScrollBar()};
    const BarLook before[] = {BarLook(*bars[0]), BarLook(*bars[1])};
    const QSize size = viewport->size();
    {
        const QuietWidget quietViewport(*viewport);
        const QuietWidget quietBars[] = {QuietWidget(*bars[0]), QuietWidget(*bars[1])};
        layOutPending();
    }
    QList<QScrollBar *> movedBars;
    for (int i = 0; i < 2; ++i) {
        if (!(BarLook(*bars[i]) == before[i]))
            movedBars.append(bars[i]);
    }
    // A layout that resized or scrolled what is shown leaves all of it to be painted again.
    const bool shifted =
        viewport->size() != size || bars[0]->value() != before[0].value || bars[1]->value() != before[1].value;
    const QRegion region =
        shifted || m_changes.all ? QRegion(viewport->rect()) : changedRegion() + m_changes.held;
    m_changes = {};
    if (region.isEmpty()) {
        for (QScrollBar *bar : movedBars)
            bar->repaint();
        return;
    }
    // The window paints everything it was asked to at once: the scroll bars come along.
    for (QScrollBar *bar : movedBars)
        bar->update();
    viewport->repaint(region);
}

void ListView::noteRows(int first, int last)
{
    if (m_updateDepth == 0)
        return;
    m_changes.first = m_changes.first < 0 ? first : qMin(m_changes.first, first);
    m_changes.last = qMax(m_changes.last, last);
}

void ListView::noteAll()
{
    if (m_updateDepth > 0)
        m_changes.all = true;
}

QRegion ListView::changedRegion() const
{
    if (m_changes.first < 0)
        return {};
    const QAbstractItemView *view = activeView();
    const QRect shown = view->viewport()->rect();
    const int last = qMin(m_changes.last, m_model->shownCount() - 1);
    QRegion region;
    for (int row = qMax(m_changes.first, 0); row <= last; ++row) {
        QRect rect = view->visualRect(m_model->index(row, 0));
        if (m_style == ListStyle::Report) // a row of the report spans every column
            rect = QRect(shown.left(), rect.top(), shown.width(), rect.height());
        region += rect & shown;
    }
    return region;
}

bool ListView::eventFilter(QObject *watched, QEvent *event)
{
    // Inside an update the items wait: what a paint would have shown is painted when the update ends.
    if (m_updateDepth > 0 && event->type() == QEvent::Paint && watched == activeView()->viewport()) {
        m_changes.held += static_cast<QPaintEvent *>(event)->region();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ListView::layOutPending()
{
    if (m_style == ListStyle::Report)
        static_cast<ReportView *>(m_reportView)->layOutNow();
    else
        static_cast<StyleListView *>(m_listView)->layOutNow();
}

QAbstractItemView *ListView::activeView() const
{
    if (m_style == ListStyle::Report)
        return m_reportView;
    return m_listView;
}

QRect ListView::itemRect(int item) const
{
    m_model->item(item);
    auto *self = const_cast<ListView *>(this);
    self->showItem(item);
    self->layOutPending();
    return activeView()->visualRect(m_model->index(item, 0));
}

QRect ListView::pictureRect(int item) const
{
    return m_delegate->pictureRect(QRect(itemRect(item).topLeft(), m_delegate->thumbnailCellSize()));
}

void ListView::scrollTo(int item)
{
    m_model->item(item);
    showItem(item);
    layOutPending();
    activeView()->scrollTo(m_model->index(item, 0));
}

bool ListView::drawPicture(int item, QPainter &painter, const QRect &rect)
{
    bool doDefault = true;
    if (!m_drawHandler || !showsThumbnails(m_style))
        return doDefault;
    try {
        m_drawHandler(item, painter, rect, doDefault);
    } catch (const core::Failure &failure) {
        reportDrawFailure(failure.message());
    } catch (const std::exception &failure) {
        reportDrawFailure(QString::fromUtf8(failure.what()));
    } catch (...) {
        // Nothing may leave a paint: whatever else was thrown is reported without a text of its own.
        reportDrawFailure(QStringLiteral("Unknown error"));
    }
    return doDefault;
}

void ListView::reportDrawFailure(const QString &message)
{
    // One paint may fail for many items; the window hears of the first, once the paint is over.
    if (m_failureReport.isActive())
        return;
    m_failure = message;
    m_failureReport.start();
}

} // namespace platform::ui::listview
