#pragma once

#include "platform/ui/messagesink.h"

#include <QList>
#include <QStringList>

namespace platform::ui {

// A sink for tests: keeps every box it is asked to show, in order, and shows none.
class MessageRecorder : public MessageSink
{
public:
    enum class Kind { Error, Plain };

    struct Box
    {
        Kind kind;
        QString caption;
        QString text;
    };

    void errorBox(const QString &caption, const QString &text) override { boxes.append({Kind::Error, caption, text}); }
    void plainBox(const QString &caption, const QString &text) override { boxes.append({Kind::Plain, caption, text}); }

    QStringList texts(Kind kind) const
    {
        QStringList result;
        for (const Box &box : boxes) {
            if (box.kind == kind)
                result.append(box.text);
        }
        return result;
    }
    QStringList errors() const { return texts(Kind::Error); }
    QStringList messages() const { return texts(Kind::Plain); }

    QList<Box> boxes;
};

// Records the boxes for as long as it lives.
using ScopedMessageRecorder = core::ScopedRecorder<MessageRecorder, ScopedMessageSink>;

} // namespace platform::ui
