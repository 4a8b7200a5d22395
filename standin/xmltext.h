#pragma once

#include <QString>

namespace standin {

// Text that may go into an XML document: characters XML 1.0 cannot hold (control characters, lone
// surrogates, U+FFFE, U+FFFF) become '?'. Echoed request values go through it.
QString xmlSafe(const QString &text);

} // namespace standin
