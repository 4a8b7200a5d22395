#pragma once

#include <QString>

namespace platform::ui {

// An open or save dialog component: a filter and a file name set before it runs, the chosen name after.
class FileDialog
{
public:
    enum class Kind { Open, Save };

    explicit FileDialog(Kind kind) : m_kind(kind) {}

    QString filter() const { return m_filter; }
    void setFilter(const QString &filter) { m_filter = filter; }
    QString fileName() const { return m_fileName; }
    void setFileName(const QString &fileName) { m_fileName = fileName; }

    // Runs the dialog modally; true when the user chose a name, which fileName() then holds.
    bool execute();

private:
    Kind m_kind;
    QString m_filter;
    QString m_fileName;
};

} // namespace platform::ui
