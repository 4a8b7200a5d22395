/*
 * Turns the category combo's text into the id a search sends, and picks between the tag search and
 * the category-and-tag search. categoryItems fills the combo, categoryIdOf reads its text back,
 * and searchRequestUrl builds the REST address from that reading.
 */
#include "client/service/searchcategory.h"

#include "platform/text/conversions.h"

namespace client::service {

QStringList categoryItems()
{
    return {QStringLiteral("Films & Animation:1"), QStringLiteral("Autos & Vehicles:2"),
            QStringLiteral("Comedy:23"),           QStringLiteral("Entertainment:24"),
            QStringLiteral("Music:10"),            QStringLiteral("News & Politics:25"),
            QStringLiteral("People & Blogs:22"),   QStringLiteral("Pets & Animals:15"),
            QStringLiteral("How-to & DIY:26"),     QStringLiteral("Sports:17"),
            QStringLiteral("Travel & Places:19"),  QStringLiteral("Gadgets & Games:20")};
}

std::optional<QString> categoryIdOf(const QString &comboText)
{
    // The blank test looks at the trimmed text, but the id below is cut from the text exactly as
    // it stands.
    if (platform::text::trim(comboText).isEmpty() || comboText == QLatin1StringView(noCategoryText))
        return std::nullopt;
    const qsizetype colon = comboText.indexOf(u':');
    // Example: "Comedy:23" has its colon at index 6, so mid(7, 2) gives "23"; "Films &
    // Animation:1" gives "1", because only one character follows the colon.
    return comboText.mid(colon + 1, 2); // no colon: from the first character
}

QString searchRequestUrl(const ServiceUrls &urls, const QString &encodedText, const QString &categoryText)
{
    // Both the id and the search text become key values of rest, so each goes through its value
    // escaping.
    if (const auto id = categoryIdOf(categoryText))
        return urls.rest(method::listByCategoryAndTag, {{QStringLiteral("category_id"), *id},
                                                         {QStringLiteral("tag"), encodedText}});
    return urls.rest(method::listByTag, {{QStringLiteral("tag"), encodedText}});
}

} // namespace client::service
