#pragma once

#include <QString>

// Where a log of the library lives: the sub-folder of ExeKlasoru (created with every missing folder above it;
// a failure shows at the write that follows) and the file in it.
struct LogFile
{
    QString folder;     // ends with '/'
    QString fileName;   // the file's name without its folder

    static LogFile under(const QString &subFolder, const QString &fileName);
    QString path() const { return folder + fileName; }
    void createFolder() const;
    // Renames the file to today's "yyyy_mm_dd_" + its name in the same folder; does nothing when a file of
    // that name exists already (at most one file per log and day is set aside). Never throws.
    void moveAside() const noexcept;
};
