#pragma once

#include <QString>

namespace platform::db {

// The statement as the engine runs it: a leading "SELECT TOP n" becomes "SELECT" with a line "LIMIT n" at
// the end.
QString toEngineSql(const QString &sql);

// The table after the first word FROM of a statement, without its brackets or quotes; empty when none.
QString tableNameOf(const QString &sql);

// A name written as an engine identifier, safe whatever it holds.
QString quotedIdentifier(const QString &name);

} // namespace platform::db
