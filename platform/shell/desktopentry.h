#pragma once

#include <QString>
#include <QStringList>

namespace platform::shell {

// The value of the Exec key of a desktop entry's [Desktop Entry] group, with the escapes of string values
// (\s, \n, \t, \r, \\) undone and its own quoting left in place. Empty when the group has no Exec key.
QString desktopEntryExec(const QString &entryText);

// The command an Exec value gives for opening url: the program first, then its arguments, split and unquoted
// by the entry's rules (double quotes, backslash escapes within them, "%%" for a percent sign). The url takes
// the place of the first of the field codes %u, %U, %f and %F that stands outside quotes, as exactly one
// argument, or is appended when there is none; every other field code is dropped, and an argument made of
// field codes alone disappears with them. Empty when the value names no program, or when the url would land
// in the program's own place.
QStringList execCommand(const QString &execValue, const QString &url);

} // namespace platform::shell
