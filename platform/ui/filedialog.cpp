/*
 * Runs the file dialog through the installed Dialogs, so a test's recorder can answer in place of
 * Qt.
 */
#include "platform/ui/filedialog.h"

#include "platform/ui/dialogs.h"

namespace platform::ui {

bool FileDialog::execute()
{
    const QString chosen = m_kind == Kind::Open ? dialogs().openFileName(m_filter, m_fileName)
                                                : dialogs().saveFileName(m_filter, m_fileName);
    // An empty answer means cancelled and leaves the earlier file name as it was.
    if (chosen.isEmpty())
        return false;
    m_fileName = chosen;
    return true;
}

} // namespace platform::ui
