#pragma once

#include "platform/core/replaceable.h"

#include <QString>

namespace platform::shell {

// The system clipboard, as far as the program writes to it. Tests install a recorder.
class Clipboard
{
public:
    virtual ~Clipboard() = default;

    // The clipboard holds text and nothing else afterwards; the empty text too replaces what it held.
    // Throws platform::core::Failure when there is no clipboard to write to.
    virtual void setText(const QString &text) = 0;
};

// The clipboard of the desktop session, reached through the running QGuiApplication.
class SystemClipboard : public Clipboard
{
public:
    void setText(const QString &text) override;
};

// The clipboard in use: the one installed last, or the system's.
inline Clipboard &clipboard()
{
    return platform::core::Replaceable<Clipboard, SystemClipboard>::current();
}

// Installs a clipboard for as long as the object lives.
using ScopedClipboard = platform::core::Replaceable<Clipboard, SystemClipboard>::Scope;

} // namespace platform::shell
