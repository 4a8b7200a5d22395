#pragma once

#include "platform/net/download/downloader.h"
#include "platform/net/download/status.h"

#include <QPointer>
#include <QWidget>

namespace platform::ui::download {

// The download progress bar: bound to a downloader, it shows by itself how far the transfer has got and how it
// stands. Split in two, the upper part (ProgressSplit per cent of its height) for the item being fetched and
// the lower for the whole transfer, each filled as far as its bytes have come, in the colour of the status
// (see barcolours.h). A failed transfer fills both parts, so that a failure before the first byte shows too,
// and its reason is the bar's tooltip until the next transfer starts.
class ProgressBar : public QWidget
{
    Q_OBJECT

public:
    explicit ProgressBar(QWidget *parent = nullptr);

    // Binds the bar to a downloader (none: unbound) and shows its state at once.
    void setInternetControl(net::download::Downloader *control);
    net::download::Downloader *internetControl() const { return m_control; }

    int progressSplit() const { return m_split; }
    void setProgressSplit(int percent); // kept within 0 and 100

    net::download::Status status() const { return m_status; }
    qint64 itemDone() const { return m_itemDone; }
    qint64 itemTotal() const { return m_itemTotal; }
    qint64 totalDone() const { return m_totalDone; }
    qint64 totalTotal() const { return m_totalTotal; }

    // What a bound downloader reports; a total below 0 is not known yet.
    void showProgress(qint64 done, qint64 total);
    void showStatus(net::download::Status status);

    QSize sizeHint() const override { return {164, 19}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<net::download::Downloader> m_control;
    QMetaObject::Connection m_progressConnection;
    QMetaObject::Connection m_statusConnection;
    QMetaObject::Connection m_reasonConnection;
    int m_split = 50;
    net::download::Status m_status = net::download::Status::Unknown;
    qint64 m_itemDone = 0;
    qint64 m_itemTotal = -1;
    qint64 m_totalDone = 0;
    qint64 m_totalTotal = -1;
};

} // namespace platform::ui::download
