#include "client/service/pagename.h"

namespace client::service {

namespace {

constexpr int NameLength = 15;

// The first n characters; a character outside the basic plane is one character, never cut in two.
QString firstCharacters(const QString &text, int n)
{
    int end = 0;
    for (int counted = 0; end < text.size() && counted < n; ++counted)
        end += (text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate()) ? 2 : 1;
    return text.left(end);
}

} // namespace

QString MakePageName(const QString &title)
{
    QString name = title;
    for (QChar &c : name) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    name = firstCharacters(name, NameLength);
    for (const char16_t dropped : {u'\\', u'/', u'?', u'&', u'"', u'\''})
        name.remove(QChar(dropped));
    name.replace(u'ğ', u'g');
    name.replace(u'ş', u's');
    name.replace(u'İ', u'i');
    name.replace(u'ı', u'i');
    for (const char16_t dropped : {u':', u'>', u'<', u' '})
        name.remove(QChar(dropped));
    return name;
}

} // namespace client::service
