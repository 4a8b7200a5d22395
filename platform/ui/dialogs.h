#pragma once

#include "platform/core/replaceable.h"

#include <QString>

class QDialog;

namespace platform::ui {

// The modal dialogs the program runs. The program shows real ones; tests install a recorder that answers
// at once, so that no test waits on a modal loop.
class Dialogs
{
public:
    virtual ~Dialogs() = default;

    // Shows a window modally and returns its result once it is closed.
    virtual int showModal(QDialog &window) = 0;

    // The file dialogs: the chosen name, or an empty one when the user cancelled. The open dialog accepts
    // a name that names no existing file; the save dialog asks nothing before overwriting.
    virtual QString openFileName(const QString &filter, const QString &fileName) = 0;
    virtual QString saveFileName(const QString &filter, const QString &fileName) = 0;
};

class QtDialogs : public Dialogs
{
public:
    int showModal(QDialog &window) override;
    QString openFileName(const QString &filter, const QString &fileName) override;
    QString saveFileName(const QString &filter, const QString &fileName) override;
};

// The dialogs in use: the ones installed last, or Qt's.
inline Dialogs &dialogs()
{
    return core::Replaceable<Dialogs, QtDialogs>::current();
}

// Installs dialogs for as long as the object lives.
using ScopedDialogs = core::Replaceable<Dialogs, QtDialogs>::Scope;

} // namespace platform::ui
