#pragma once

#include "platform/shell/clipboard.h"

#include <QStringList>

namespace platform::shell {

// A clipboard for tests: keeps every text put on it, in order, and leaves the system's clipboard alone.
class ClipboardRecorder : public Clipboard
{
public:
    void setText(const QString &text) override { texts.append(text); }

    QStringList texts;
};

// Records the clipboard's texts for as long as it lives.
using ScopedClipboardRecorder = platform::core::ScopedRecorder<ClipboardRecorder, ScopedClipboard>;

} // namespace platform::shell
