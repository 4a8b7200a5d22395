/*
 * Shows the bound downloader's error text in a plain-text label, follows its changes, and clears
 * when unbound.
 */
#include "platform/ui/download/statustext.h"

namespace platform::ui::download {

using net::download::Downloader;

StatusText::StatusText(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    // Apart from the bar before it.
    setContentsMargins(6, 0, 6, 0);
}

void StatusText::setInternetControl(Downloader *control)
{
    // Cutting the old link first means only the new downloader's reasons reach the label.
    disconnect(m_reasonConnection);
    m_control = control;
    if (!control) {
        clear();
        return;
    }
    m_reasonConnection = connect(control, &Downloader::errorTextChanged, this, &QLabel::setText);
    setText(control->errorText());
}

} // namespace platform::ui::download
