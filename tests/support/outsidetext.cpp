/*
 * Supplies texts from outside the program that look like markup, writes the picture one of them
 * points at, and works out what a tooltip would show for a text. Together these let a test tell
 * text shown as written from text that Qt rendered as markup.
 */
#include "tests/support/outsidetext.h"

#include <QImage>
#include <QTextDocument>

namespace testsupport {

QList<std::pair<const char *, QString>> outsideTexts(const QString &picturePath)
{
    return {
        {"image of an endless file", QStringLiteral("<img src=\"/dev/zero\">")},
        {"picture on disk", QStringLiteral("<img src=\"%1\">").arg(picturePath)},
        {"total with an image", QStringLiteral("12/3 Video <img src=\"/dev/zero\">")},
        {"bold", QStringLiteral("<b>bold</b>")},
        {"entity", QStringLiteral("a &amp; b")},
        {"escaped tag", QStringLiteral("&lt;b&gt; stays")},
        {"markup over two lines", QStringLiteral("<i>first</i>\n  second")},
    };
}

bool writeOutsidePicture(const QString &picturePath)
{
    QImage picture(OutsidePictureSide, OutsidePictureSide, QImage::Format_RGB32);
    picture.fill(Qt::red);
    return picture.save(picturePath, "PNG");
}

QString toolTipShownText(const QString &toolTip)
{
    // Qt renders only what it guesses to be rich text, so the shown text is that document's plain
    // text; "<b>bold</b>", for example, shows as "bold".
    if (!Qt::mightBeRichText(toolTip))
        return toolTip;
    QTextDocument document;
    document.setHtml(toolTip);
    return document.toPlainText();
}

} // namespace testsupport
