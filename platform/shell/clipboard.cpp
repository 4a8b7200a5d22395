#include "platform/shell/clipboard.h"

#include "platform/core/failure.h"

#include <QClipboard>
#include <QGuiApplication>

namespace platform::shell {

void SystemClipboard::setText(const QString &text)
{
    // Without a GUI application Qt has no clipboard and would only warn.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        throw core::Failure(QStringLiteral("Cannot open clipboard"));
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

} // namespace platform::shell
