#pragma once

#include "client/service/serviceurls.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace client::service {

// The category combo's first entry and starting text: no category.
inline constexpr char noCategoryText[] = "(Select Category)";

// The twelve categories as the combo lists them after its first entry: the name, a colon and the id sent.
QStringList categoryItems();

// The category id that a combo text selects: the (at most) two characters after its first colon, or its first two
// characters when it has none. Nothing when the text is blank or exactly the no-category entry.
std::optional<QString> categoryIdOf(const QString &comboText);

// The search request for an already encoded text: by category and tag when the combo text selects a category,
// else by tag.
QString searchRequestUrl(const ServiceUrls &urls, const QString &encodedText, const QString &categoryText);

} // namespace client::service
