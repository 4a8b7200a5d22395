/*
 * Paints the items of a list view by hand, in one of its list styles. paint() saves the painter,
 * clips to the item and sends each style to its own painter. Thumbnails and icons go through
 * paintPictureCell(), which fills the selection, draws the picture, frames it and wraps the
 * caption beneath. The line styles and the report share paintLine(), and tiles add the next two
 * columns. cellSize() and cellRect() set where a cell lies, and the model's roles give each item's
 * image, bold caption and border colour.
 */
#include "platform/ui/listview/listitemdelegate.h"

#include "platform/ui/listview/listitemmodel.h"

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QTextLayout>

namespace platform::ui::listview {

namespace {

// Edges, in pixels, of the images taken from the small image list: in line cells, and in icon and
// tile cells.
constexpr int kSmallImage = 16;
constexpr int kIconImage = 32;
// The gap kept between a cell's edge or its picture and its text.
constexpr int kPad = 2;

// Restores the painter whatever a picture handler leaves behind.
class PainterState
{
public:
    // save() and restore() pair up even when drawing throws or returns early.
    explicit PainterState(QPainter &p) : m_p(p) { m_p.save(); }
    ~PainterState() { m_p.restore(); }
    PainterState(const PainterState &) = delete;
    PainterState &operator=(const PainterState &) = delete;

private:
    QPainter &m_p;
};

bool isSelected(const QStyleOptionViewItem &option)
{
    return option.state.testFlag(QStyle::State_Selected);
}

// Selected items get a fill that deepens to blue at the bottom.
void paintSelection(QPainter &p, const QRect &rect)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0.0, QColor(0x50, 0x70, 0xf0));
    gradient.setColorAt(1.0, QColor(0x00, 0x00, 0xff));
    p.fillRect(rect, gradient);
}

void paintBorder(QPainter &p, const QRect &rect, const QColor &color)
{
    // An invalid colour, which is what a missing border role gives, draws no frame.
    if (!color.isValid())
        return;
    PainterState state(p);
    p.setPen(QPen(color, 2));
    p.setBrush(Qt::NoBrush);
    // The 2-pixel pen is centred on its line, so the rectangle is moved in by 1 to keep the frame
    // inside the cell.
    p.drawRect(rect.adjusted(1, 1, -1, -1));
}

QFont itemFont(const QStyleOptionViewItem &option, const QModelIndex &index)
{
    QFont font = option.font;
    font.setBold(index.data(ListItemModel::BoldRole).toBool());
    return font;
}

QColor textColor(const QStyleOptionViewItem &option)
{
    // A disabled item takes the disabled palette, and a selected one the highlighted text colour
    // that is drawn over the blue fill.
    const auto group = option.state.testFlag(QStyle::State_Enabled) ? QPalette::Active : QPalette::Disabled;
    return option.palette.color(group, isSelected(option) ? QPalette::HighlightedText : QPalette::Text);
}

// Lays text out in up to maxLines centred lines inside rect, the last one elided.
void drawWrapped(QPainter &p, const QRect &rect, const QString &text, int maxLines)
{
    const QFontMetrics metrics(p.font());
    QTextLayout layout(text, p.font());
    QTextOption textOption(Qt::AlignHCenter);
    textOption.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(textOption);
    // The layout only finds where lines break; each piece is drawn on its own with drawText so
    // that it can be trimmed and elided.
    layout.beginLayout();
    int y = rect.top();
    for (int n = 0; n < maxLines; ++n) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(rect.width());
        QString piece = text.mid(line.textStart(), line.textLength());
        // On the last line allowed, when text remains beyond it, all the rest is taken, so
        // elidedText ends it with an ellipsis instead of cutting at the break.
        if (n == maxLines - 1 && line.textStart() + line.textLength() < text.size())
            piece = text.mid(line.textStart());
        piece = metrics.elidedText(piece.trimmed(), Qt::ElideRight, rect.width());
        p.drawText(QRect(rect.left(), y, rect.width(), metrics.height()), Qt::AlignHCenter | Qt::AlignTop, piece);
        // Lines stack by the font's height, so two caption lines take twice metrics.height().
        y += metrics.height();
    }
    layout.endLayout();
}

void drawLine(QPainter &p, const QRect &rect, const QString &text)
{
    const QFontMetrics metrics(p.font());
    p.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(text, Qt::ElideRight, rect.width()));
}

} // namespace

ListItemDelegate::ListItemDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

QSize ListItemDelegate::cellSize() const
{
    switch (m_style) {
    case ListStyle::Thumbnail:
    case ListStyle::FilmStrip:
        return m_thumbnailCell;
    case ListStyle::Icon:
        return {75, 75};
    case ListStyle::SmallIcon:
    case ListStyle::List:
        return {160, 18};
    case ListStyle::Report:
        // A width of -1 leaves the width to the report's column; sizeHint() fills it in.
        return {-1, 18};
    case ListStyle::Tile:
        return {218, 58};
    }
    // Reached only for a value outside the enum.
    return m_thumbnailCell;
}

QRect ListItemDelegate::pictureRect(const QRect &cell) const
{
    // A cell keeps a margin round its picture and a caption band of two lines below it:
    // the 115 x 130 cell gives the 100 x 90 picture that thumbnails are made for.
    constexpr int sideMargins = 15;
    constexpr int topMargin = 4;
    constexpr int captionBand = 36;
    // sideMargins / 2 is 7 by integer division, so the picture sits 7 pixels from the left edge
    // and 8 from the right.
    return {cell.left() + sideMargins / 2, cell.top() + topMargin, cell.width() - sideMargins,
            cell.height() - topMargin - captionBand};
}

const QPixmap *ListItemDelegate::smallImage(const QModelIndex &index) const
{
    const int image = index.data(ListItemModel::ImageIndexRole).toInt();
    // An image index outside the list gives no image, and callers then draw none.
    if (image < 0 || image >= m_smallImages.size())
        return nullptr;
    return &m_smallImages[image];
}

QRect ListItemDelegate::cellRect(const QStyleOptionViewItem &option) const
{
    // A strip or a column stretches its items across; the cell keeps its own size within.
    if (m_style == ListStyle::Report)
        return option.rect;
    // boundedTo keeps the cell inside the view's rectangle: a 75 x 75 Icon cell in a 200 x 75
    // rectangle stays 75 x 75 at the top left, and in a rectangle 60 pixels high it is cut to 75 x
    // 60.
    return QRect(option.rect.topLeft(), cellSize().boundedTo(option.rect.size()));
}

QSize ListItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (m_style == ListStyle::Report) {
        // The report row takes the width the base delegate measures for the item, with the fixed
        // line height of 18.
        const int width = QStyledItemDelegate::sizeHint(option, index).width();
        return {width, cellSize().height()};
    }
    return cellSize();
}

void ListItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!painter || !index.isValid())
        return;
    PainterState state(*painter);
    // Clipping to the item's rectangle keeps captions and frames from spilling into neighbouring
    // items.
    painter->setClipRect(option.rect, Qt::IntersectClip);
    switch (m_style) {
    case ListStyle::Thumbnail:
    case ListStyle::FilmStrip:
        paintThumbnail(*painter, option, index);
        break;
    case ListStyle::Icon:
        paintIcon(*painter, option, index);
        break;
    case ListStyle::SmallIcon:
    case ListStyle::List:
    case ListStyle::Report:
        paintLine(*painter, option, index);
        break;
    case ListStyle::Tile:
        paintTile(*painter, option, index);
        break;
    }
}

void ListItemDelegate::paintThumbnail(QPainter &p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect cell = cellRect(option);
    // Thumbnails have no picture of their own: without a hook the cell shows only the selection,
    // the border and the caption.
    paintPictureCell(p, option, index, pictureRect(cell), [&](const QRect &picture) {
        if (!m_pictureHook)
            return;
        PainterState state(p);
        // The hook gets the item's row and is clipped to the picture, so it cannot paint over the
        // caption.
        p.setClipRect(picture, Qt::IntersectClip);
        // The list keeps no large pictures of its own, so there is nothing to draw after the hook.
        m_pictureHook(index.row(), p, picture);
    });
}

void ListItemDelegate::paintIcon(QPainter &p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect cell = cellRect(option);
    // Centred across the cell and 4 pixels below its top: in a 75-pixel-wide icon cell the
    // 32-pixel image starts 21 pixels in.
    const QRect image(cell.left() + (cell.width() - kIconImage) / 2, cell.top() + 4, kIconImage, kIconImage);
    paintPictureCell(p, option, index, image, [&](const QRect &picture) {
        if (const QPixmap *pixmap = smallImage(index))
            p.drawPixmap(picture, *pixmap);
    });
}

void ListItemDelegate::paintPictureCell(QPainter &p, const QStyleOptionViewItem &option, const QModelIndex &index,
                                        const QRect &picture,
                                        const std::function<void(const QRect &)> &drawPicture) const
{
    const QRect cell = cellRect(option);
    // The fill stops 1 pixel inside the cell on every side.
    if (isSelected(option))
        paintSelection(p, cell.adjusted(1, 1, -1, -1));
    drawPicture(picture);
    // The border comes after the picture, so a picture never covers it.
    paintBorder(p, cell, index.data(ListItemModel::BorderColorRole).value<QColor>());

    p.setFont(itemFont(option, index));
    p.setPen(textColor(option));
    // The caption starts kPad below the picture and runs to the cell's bottom: in a 115 x 130 cell
    // at the origin the picture ends at y 93, so the caption starts at y 96 and is 34 pixels high,
    // ending at y 129.
    const QRect caption(cell.left() + kPad, picture.bottom() + 1 + kPad, cell.width() - 2 * kPad,
                        cell.bottom() - picture.bottom() - kPad);
    drawWrapped(p, caption, index.data(Qt::DisplayRole).toString(), 2);
}

void ListItemDelegate::paintLine(QPainter &p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect cell = cellRect(option);
    if (isSelected(option))
        paintSelection(p, cell);
    QRect text = cell.adjusted(kPad + 1, 0, -kPad, 0);
    // Only the first column carries the image, and its text starts past the 16-pixel image and a
    // gap of 4.
    if (index.column() == 0) {
        if (const QPixmap *pixmap = smallImage(index))
            p.drawPixmap(QRect(text.left(), cell.top() + (cell.height() - kSmallImage) / 2, kSmallImage, kSmallImage),
                         *pixmap);
        text.setLeft(text.left() + kSmallImage + 4);
    }
    const QColor border = index.data(ListItemModel::BorderColorRole).value<QColor>();
    if (m_style != ListStyle::Report) {
        paintBorder(p, cell, border);
    } else if (border.isValid()) {
        // In the report a marked row is framed once across all its columns.
        PainterState state(p);
        p.setPen(QPen(border, 2));
        p.drawLine(cell.topLeft() + QPoint(0, 1), cell.topRight() + QPoint(0, 1));
        p.drawLine(cell.bottomLeft(), cell.bottomRight());
        if (index.column() == 0)
            p.drawLine(cell.topLeft() + QPoint(1, 0), cell.bottomLeft() + QPoint(1, 0));
        if (index.column() == index.model()->columnCount() - 1)
            p.drawLine(cell.topRight(), cell.bottomRight());
    }
    p.setFont(itemFont(option, index));
    p.setPen(textColor(option));
    drawLine(p, text, index.data(Qt::DisplayRole).toString());
}

void ListItemDelegate::paintTile(QPainter &p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect cell = cellRect(option);
    if (isSelected(option))
        paintSelection(p, cell.adjusted(1, 1, -1, -1));
    const QRect image(cell.left() + 6, cell.top() + (cell.height() - kIconImage) / 2, kIconImage, kIconImage);
    if (const QPixmap *pixmap = smallImage(index))
        p.drawPixmap(image, *pixmap);
    paintBorder(p, cell, index.data(ListItemModel::BorderColorRole).value<QColor>());

    // The caption, then the next two columns with their headings.
    const QAbstractItemModel *model = index.model();
    // The lines after the caption come from columns 1 and 2 of the same row, as many of them as
    // the model has.
    QStringList lines{index.data(Qt::DisplayRole).toString()};
    for (int column = 1; column <= 2 && column < model->columnCount(); ++column) {
        const QString heading = model->headerData(column, Qt::Horizontal).toString();
        const QString value = model->index(index.row(), column).data().toString();
        // A column with no heading shows its value alone.
        lines << (heading.isEmpty() ? value : heading + QStringLiteral(": ") + value);
    }
    const QFont font = itemFont(option, index);
    const int lineHeight = QFontMetrics(font).height();
    // The lines are centred as a block: in a 58-pixel tile with three lines of 15 pixels, the
    // first starts 6 pixels down ((58 - 45) / 2). The image ends 37 pixels into the cell, so the
    // text starts 8 pixels right of that.
    QRect text(image.right() + 8, cell.top() + (cell.height() - int(lines.size()) * lineHeight) / 2,
               cell.right() - image.right() - 8 - kPad, lineHeight);
    p.setPen(textColor(option));
    for (int n = 0; n < lines.size(); ++n) {
        QFont lineFont = font;
        // Only the caption keeps the bold that the model asks for.
        if (n > 0)
            lineFont.setBold(false);
        p.setFont(lineFont);
        drawLine(p, text, lines[n]);
        text.translate(0, lineHeight);
    }
}

} // namespace platform::ui::listview
