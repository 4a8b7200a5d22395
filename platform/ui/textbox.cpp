#include "platform/ui/textbox.h"

#include <QKeyEvent>
#include <QPointer>

namespace platform::ui {

TextBox::TextBox(QWidget *parent) : QLineEdit(parent) {}

void TextBox::keyPressEvent(QKeyEvent *event)
{
    // The handler may run a whole request, with messages processed inside it.
    const QPointer<TextBox> self(this);
    emit keyDown(event->key(), event->modifiers());
    if (self)
        QLineEdit::keyPressEvent(event);
}

} // namespace platform::ui
