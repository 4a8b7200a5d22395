#include "platform/ui/messagesink.h"

#include <QApplication>
#include <QMessageBox>

namespace platform::ui {

void QtMessageSink::errorBox(const QString &caption, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, QApplication::activeWindow());
    run(box);
}

void QtMessageSink::plainBox(const QString &caption, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, QApplication::activeWindow());
    run(box);
}

void QtMessageSink::run(QMessageBox &box)
{
    box.exec();
}

} // namespace platform::ui
