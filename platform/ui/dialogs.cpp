/*
 * Runs Qt's own modal windows and file dialogs behind the Dialogs interface. The open and save
 * methods share one helper that differs only in its accept mode.
 */
#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>

namespace platform::ui {

namespace {

QString runFileDialog(QFileDialog::AcceptMode mode, const QString &filter, const QString &fileName)
{
    // Parented to the active window so that the dialog opens over it.
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setAcceptMode(mode);
    dialog.setFileMode(QFileDialog::AnyFile);
    // In save mode an existing name comes back without any confirmation prompt.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilter(filter);
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    // A cancel and an empty selection both give an empty string, which callers take as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

int QtDialogs::showModal(QDialog &window)
{
    return window.exec();
}

QString QtDialogs::openFileName(const QString &filter, const QString &fileName)
{
    return runFileDialog(QFileDialog::AcceptOpen, filter, fileName);
}

QString QtDialogs::saveFileName(const QString &filter, const QString &fileName)
{
    return runFileDialog(QFileDialog::AcceptSave, filter, fileName);
}

} // namespace platform::ui
