/*
 * Paints the download progress bar and keeps it in step with one downloader. setInternetControl
 * cuts the previous connections, connects to the new downloader's progress, status and error-text
 * signals, and copies its present state at once. The show methods store the values and schedule a
 * repaint. paintEvent splits the inner area by m_split and fills each part by its done/total
 * ratio, in the colour of the status.
 */
#include "platform/ui/download/progressbar.h"

#include "platform/net/download/downloader.h"
#include "platform/ui/download/barcolours.h"
#include "platform/ui/plaintext.h"

#include <QPainter>

namespace platform::ui::download {

using net::download::Downloader;
using net::download::Status;

namespace {

// The width of a bar filled done out of total, within width.
int filled(qint64 done, qint64 total, int width)
{
    // An unknown (negative) or zero total, or nothing done, leaves the part empty; this also keeps
    // the division below from dividing by zero.
    if (total <= 0 || done <= 0)
        return 0;
    // done is clamped to total so the fill never passes the full width, and the product is taken
    // in qint64. For example, 30 of 120 bytes at width 162 gives 162*30/120 = 40.
    return int(qMin<qint64>(width, width * qMin(done, total) / total));
}

} // namespace

ProgressBar::ProgressBar(QWidget *parent) : QWidget(parent)
{
    // The same size that sizeHint reports.
    setFixedSize(164, 19);
}

void ProgressBar::setInternetControl(Downloader *control)
{
    // Disconnecting first keeps the previous downloader from still driving this bar.
    disconnect(m_progressConnection);
    disconnect(m_statusConnection);
    disconnect(m_reasonConnection);
    m_control = control;
    if (!control) {
        showStatus(Status::Unknown);
        // An unbound bar is empty, with an unknown total.
        showProgress(0, -1);
        setToolTip(QString());
        return;
    }
    m_progressConnection = connect(control, &Downloader::progress, this, &ProgressBar::showProgress);
    m_statusConnection = connect(control, &Downloader::statusChanged, this, &ProgressBar::showStatus);
    m_reasonConnection = connect(control, &Downloader::errorTextChanged, this,
                                 [this](const QString &reason) { setToolTip(plainToolTip(reason)); });
    // The signals only report later changes, so the present state is copied here.
    showStatus(control->status());
    showProgress(control->bytesProceed(), control->totalBytes());
    setToolTip(plainToolTip(control->errorText()));
}

void ProgressBar::setProgressSplit(int percent)
{
    // For example, 150 becomes 100 and -5 becomes 0.
    m_split = qBound(0, percent, 100);
    update();
}

void ProgressBar::showProgress(qint64 done, qint64 total)
{
    // The transfer has one item: the item and the whole run alike.
    m_itemDone = m_totalDone = done;
    m_itemTotal = m_totalTotal = total;
    update();
}

void ProgressBar::showStatus(Status status)
{
    m_status = status;
    update();
}

void ProgressBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A one-pixel pen's drawRect covers one pixel past its rectangle, so the frame is shrunk on
    // the right and bottom to stay inside the widget.
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    painter.fillRect(rect(), barBackground);
    painter.setPen(barFrame);
    painter.drawRect(frame);

    // Inside the one-pixel frame: 162 by 17 for the fixed 164 by 19 size.
    const QRect inside = rect().adjusted(1, 1, -1, -1);
    // Integer division rounds the upper part down and leaves any odd pixel to the lower: 17 high
    // at 50 per cent gives 8 above and 9 below.
    const int itemHeight = inside.height() * m_split / 100;
    const QRect item(inside.left(), inside.top(), inside.width(), itemHeight);
    const QRect total(inside.left(), inside.top() + itemHeight, inside.width(), inside.height() - itemHeight);
    // A failure fills both parts whole, whatever the byte counts.
    const bool failed = m_status == Status::Failed;
    const int itemWidth = failed ? item.width() : filled(m_itemDone, m_itemTotal, item.width());
    const int totalWidth = failed ? total.width() : filled(m_totalDone, m_totalTotal, total.width());
    painter.fillRect(QRect(item.topLeft(), QSize(itemWidth, item.height())), barColour(BarPart::Item, m_status));
    painter.fillRect(QRect(total.topLeft(), QSize(totalWidth, total.height())), barColour(BarPart::Total, m_status));
}

} // namespace platform::ui::download
