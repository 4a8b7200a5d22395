#pragma once

#include <QString>

namespace client::service {

// Free text for the `tag` key: a blank becomes "+", a double quote "%22", and each of the twelve Turkish letters
// the percent form of its UTF-8 bytes; every other character passes unchanged.
QString EncodeQueryText(const QString &text);

// A value as it goes into a URL: "&" and "#" are sent as "%26" and "%23", so that no outside text adds a key or
// cuts the URL short, and a "%" that is not followed by two hexadecimal digits as "%25". Everything else, the
// caller's own escapes included, stays as the caller built it.
QString escapeUrlValue(const QString &value);

// Each of the given ASCII characters in value as "%" and its two capital hexadecimal digits; everything else as it
// stands.
QString percentEscaped(const QString &value, QLatin1StringView characters);

} // namespace client::service
