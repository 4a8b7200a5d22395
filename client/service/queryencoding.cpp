#include "client/service/queryencoding.h"

#include <array>
#include <utility>

namespace client::service {

QString EncodeQueryText(const QString &text)
{
    // Applied one after another; no replacement holds a character that a later one replaces.
    static const std::array<std::pair<QChar, QLatin1StringView>, 14> steps{{
        {u' ', QLatin1StringView("+")},
        {u'"', QLatin1StringView("%22")},
        {u'\u00f6', QLatin1StringView("%C3%B6")}, // ö
        {u'\u00e7', QLatin1StringView("%C3%A7")}, // ç
        {u'\u0131', QLatin1StringView("%C4%B1")}, // ı
        {u'\u015f', QLatin1StringView("%C5%9F")}, // ş
        {u'\u011f', QLatin1StringView("%C4%9F")}, // ğ
        {u'\u00fc', QLatin1StringView("%C3%BC")}, // ü
        {u'\u00d6', QLatin1StringView("%C3%96")}, // Ö
        {u'\u00c7', QLatin1StringView("%C3%87")}, // Ç
        {u'\u015e', QLatin1StringView("%C5%9E")}, // Ş
        {u'\u0130', QLatin1StringView("%C4%B0")}, // İ
        {u'\u011e', QLatin1StringView("%C4%9E")}, // Ğ
        {u'\u00dc', QLatin1StringView("%C3%9C")}, // Ü
    }};
    QString result = text;
    for (const auto &[character, replacement] : steps)
        result.replace(character, replacement, Qt::CaseSensitive);
    return result;
}

namespace {

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

} // namespace

QString escapeUrlValue(const QString &value)
{
    // A "%" that starts no escape makes the network layer take the whole URL as unencoded text and escape
    // every other "%" again, so the service would be asked for something else.
    QString result = percentEscaped(value, QLatin1StringView("&#"));
    for (qsizetype i = result.indexOf(u'%'); i >= 0; i = result.indexOf(u'%', i + 1)) {
        if (i + 2 >= result.size() || !isHexDigit(result.at(i + 1)) || !isHexDigit(result.at(i + 2)))
            result.insert(i + 1, QLatin1StringView("25"));
    }
    return result;
}

QString percentEscaped(const QString &value, QLatin1StringView characters)
{
    QString result;
    result.reserve(value.size());
    for (const QChar c : value) {
        if (c.unicode() < 0x80 && characters.contains(QLatin1Char(char(c.unicode()))))
            result += u'%' + QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            result += c;
    }
    return result;
}

} // namespace client::service
