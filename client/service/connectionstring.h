#pragma once

#include <QString>

namespace client::service {

// The file name of the database beside the program.
inline constexpr char DatabaseFileName[] = "varnelo.mdb";

// The connection string of the main window's database for a program folder (with its trailing "/").
QString connectionString(const QString &appPath);

} // namespace client::service
