#pragma once

#include <QList>
#include <QString>

#include <utility>

namespace testsupport {

// The side of the picture that outsideTexts() names: far taller than a line of text, so that a widget
// that drew the picture would stand far taller than one that shows the text.
constexpr int OutsidePictureSide = 240;

// Texts from outside the program (a title, a total, a message) that look like markup, each with a name for
// a test row. Read as markup, the first would have Qt read an endless file, and the second would have it
// read and draw the picture at picturePath, which writeOutsidePicture() writes.
QList<std::pair<const char *, QString>> outsideTexts(const QString &picturePath);
[[nodiscard]] bool writeOutsidePicture(const QString &picturePath);

// The text a tooltip shows: Qt shows a text that it takes for markup as the document the markup makes.
QString toolTipShownText(const QString &toolTip);

} // namespace testsupport
