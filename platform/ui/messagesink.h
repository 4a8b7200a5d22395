#pragma once

#include "platform/core/replaceable.h"

#include <QString>

class QMessageBox;

namespace platform::ui {

// Where the program's message boxes go: the error box of the application's error handler and the plain
// box of short confirmations. The program shows real boxes; tests install a recorder.
class MessageSink
{
public:
    virtual ~MessageSink() = default;

    // A box with the error icon and an OK button.
    virtual void errorBox(const QString &caption, const QString &text) = 0;
    // A box without an icon, with an OK button.
    virtual void plainBox(const QString &caption, const QString &text) = 0;
};

// Shows modal Qt message boxes.
class QtMessageSink : public MessageSink
{
public:
    void errorBox(const QString &caption, const QString &text) override;
    void plainBox(const QString &caption, const QString &text) override;

protected:
    // Runs a box once it is set up. A test may look at the box here instead of running it.
    virtual void run(QMessageBox &box);
};

// The sink in use: the one installed last, or Qt's boxes.
inline MessageSink &messageSink()
{
    return core::Replaceable<MessageSink, QtMessageSink>::current();
}

// Installs a sink for as long as the object lives.
using ScopedMessageSink = core::Replaceable<MessageSink, QtMessageSink>::Scope;

} // namespace platform::ui
