#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace platform::db {

// The key=value pairs of an OLE DB style connection string, in order: pairs separated by ';', keys and
// unquoted values trimmed, a value in double or single quotes taken as written (a doubled quote standing
// for one), "" an empty value. Throws platform::core::Failure for a pair without '='.
QList<QPair<QString, QString>> parseConnectionString(const QString &text);

} // namespace platform::db
