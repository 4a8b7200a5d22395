#include "platform/ui/messagesink.h"

#include <QApplication>
#include <QMessageBox>

namespace platform::ui {

namespace {

// A failure's message may carry a title or an address from the service: it is shown as written. The format
// goes first, since a box that took markup would already load the pictures the text names.
void setPlainText(QMessageBox &box, const QString &text)
{
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
}

} // namespace

void QtMessageSink::errorBox(const QString &caption, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, caption, QString(), QMessageBox::Ok, QApplication::activeWindow());
    setPlainText(box, text);
    run(box);
}

void QtMessageSink::plainBox(const QString &caption, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, caption, QString(), QMessageBox::Ok, QApplication::activeWindow());
    setPlainText(box, text);
    run(box);
}

void QtMessageSink::run(QMessageBox &box)
{
    box.exec();
}

} // namespace platform::ui
