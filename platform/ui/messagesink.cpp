#include "platform/ui/messagesink.h"

#include <QApplication>
#include <QMessageBox>

namespace platform::ui {

namespace {

MessageSink *installedSink = nullptr;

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

MessageSink &messageSink()
{
    static QtMessageSink qtSink;
    return installedSink ? *installedSink : qtSink;
}

ScopedMessageSink::ScopedMessageSink(MessageSink &sink) : m_previous(installedSink)
{
    installedSink = &sink;
}

ScopedMessageSink::~ScopedMessageSink()
{
    installedSink = m_previous;
}

} // namespace platform::ui
