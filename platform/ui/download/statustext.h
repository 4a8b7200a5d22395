#pragma once

#include "platform/net/download/downloader.h"

#include <QLabel>
#include <QPointer>

namespace platform::ui::download {

// A text that goes beside the download progress bar: bound to a downloader, it says why the last transfer
// failed, as written (plain text), and is empty while nothing failed and from the next start on.
class StatusText : public QLabel
{
    Q_OBJECT

public:
    explicit StatusText(QWidget *parent = nullptr);

    // Binds the text to a downloader (none: unbound, and empty) and shows its state at once.
    void setInternetControl(net::download::Downloader *control);
    net::download::Downloader *internetControl() const { return m_control; }

private:
    QPointer<net::download::Downloader> m_control;
    QMetaObject::Connection m_reasonConnection;
};

} // namespace platform::ui::download
