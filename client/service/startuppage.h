#pragma once

#include <QString>
#include <QStringList>

namespace client::service {

// The lines of a text: a line ends at CR, at LF or at CR LF; a last line end adds no empty line.
QStringList splitLines(const QString &text);

// The page base that the start-up page gives: after every "<br>" is removed (which never breaks a line),
// its second line as it stands, or empty when it has fewer than two lines.
QString siteBaseFromPage(const QString &pageText);

} // namespace client::service
