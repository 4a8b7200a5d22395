#pragma once

#include <QString>

struct TJorDSetProperties;

// Writes the SELECT text of a query-building dataset, before its macros are expanded, into `text` (which
// then holds what was built so far should anything fail). With KolayFilitre False it rewrites KWKalici
// (double quotes become single quotes) and aWhere in place, as every open does.
void BuildSelectText(TJorDSetProperties &properties, QString &text);
