#pragma once

#include <QString>

#include <functional>

// Replaces every "{^...^}" token of the text by its value, starting again from the beginning after each
// replacement. Always ends: an opening "{^" with no "^}" after it is left as it stands together with the
// rest of the text, and after MaxMacroReplacements replacements the text is left as it then stands.
inline constexpr int MaxMacroReplacements = 1000;

QString ExpandMacros(const QString &text, const std::function<QString(const QString &)> &lookup);

// The same on the text itself, so that a caller sees how far it got if the lookup fails.
void ExpandMacrosInPlace(QString &text, const std::function<QString(const QString &)> &lookup);
