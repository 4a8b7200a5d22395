#pragma once

#include <QString>

namespace data {

// The database schema shipped with the program (varnelo.sql in this folder).
QString schemaPath();

// Creates the SQLite file `databasePath` from the statements of `schemaPath`. Never touches an existing
// file: returns false when one is there, true when it made the file. Throws platform::core::Failure when the
// schema cannot be read or run; a half-made file is never left behind.
bool createDatabase(const QString &schemaPath, const QString &databasePath);

} // namespace data
