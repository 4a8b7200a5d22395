#include "platform/ui/messagesink.h"

#include <QApplication>
#include <QMessageBox>

namespace platform::ui {

namespace {

void showBox(QMessageBox::Icon icon, const QString &caption, const QString &text)
{
    QMessageBox box(icon, caption, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

} // namespace

void QtMessageSink::errorBox(const QString &caption, const QString &text)
{
    showBox(QMessageBox::Critical, caption, text);
}

void QtMessageSink::plainBox(const QString &caption, const QString &text)
{
    showBox(QMessageBox::NoIcon, caption, text);
}

} // namespace platform::ui
