#pragma once

#include "platform/ui/dialogs.h"

#include <QDialog>
#include <QList>
#include <QStringList>

#include <functional>

namespace platform::ui {

// Dialogs for tests: each call is recorded and answered at once. A modal window is never run; the test
// may look at it (and act on it) through onShowModal while the command that showed it still waits.
class DialogRecorder : public Dialogs
{
public:
    struct FileRequest
    {
        bool save;
        QString filter;
        QString fileName;
    };

    int showModal(QDialog &window) override
    {
        modalWindows.append(window.objectName());
        return onShowModal ? onShowModal(window) : 0;
    }
    QString openFileName(const QString &filter, const QString &fileName) override
    {
        fileRequests.append({false, filter, fileName});
        return nextAnswer();
    }
    QString saveFileName(const QString &filter, const QString &fileName) override
    {
        fileRequests.append({true, filter, fileName});
        return nextAnswer();
    }

    QStringList modalWindows;            // object names, in order
    std::function<int(QDialog &)> onShowModal;
    QList<FileRequest> fileRequests;
    QStringList fileAnswers;             // taken in order; an empty answer is a cancel

private:
    QString nextAnswer() { return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst(); }
};

// Records the dialogs for as long as it lives.
using ScopedDialogRecorder = core::ScopedRecorder<DialogRecorder, ScopedDialogs>;

} // namespace platform::ui
