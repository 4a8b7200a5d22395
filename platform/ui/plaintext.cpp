#include "platform/ui/plaintext.h"

#include <QLabel>
#include <QTextDocument>

namespace platform::ui {

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Before the text: a label that took markup would already load the pictures it names.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

QString plainToolTip(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    // Kept on its lines, as a tooltip that Qt shows as written is.
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

} // namespace platform::ui
