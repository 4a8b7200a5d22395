#pragma once

#include <QString>

namespace client::service {

// The name of a video's page on the program's web site, made from its title: the ASCII capitals lowered, the
// first 15 characters kept, then \ / ? & " ' : > < and the blank dropped and the Turkish ğ ş İ ı written as
// g s i i. The cut comes first, so a dropped character makes no room for a later one; other letters keep
// their case ("Ş" stays a capital), and the name may be empty.
QString MakePageName(const QString &title);

} // namespace client::service
