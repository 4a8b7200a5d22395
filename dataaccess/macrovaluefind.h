#pragma once

#include <QString>

// The replacement of one macro token, delimiters "{^" and "^}" included, compared exactly; empty for a
// token it does not know. Dates and times come from the clock at the call.
QString MacroValueFind(const QString &macro);
