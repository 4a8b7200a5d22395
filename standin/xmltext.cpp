/*
 * Replaces, one for one, each UTF-16 unit that XML 1.0 cannot hold, so the length stays the same.
 */
#include "standin/xmltext.h"

namespace standin {

QString xmlSafe(const QString &text)
{
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const char16_t c = out.at(i).unicode();
        // A valid surrogate pair is kept whole; a surrogate without its partner fails the test
        // below.
        if (QChar::isHighSurrogate(c) && i + 1 < out.size() && QChar::isLowSurrogate(out.at(i + 1).unicode())) {
            ++i;
            continue;
        }
        const bool allowed = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c < 0xD800) || (c >= 0xE000 && c < 0xFFFE);
        if (!allowed)
            out[i] = u'?';
    }
    return out;
}

} // namespace standin
