/*
 * Fills a Profile by walking a table that pairs each element name with the Profile field it feeds,
 * so adding a text takes one new struct field and one table row. The table order is the read
 * order, and a failing read stops the walk before any profile is returned.
 */
#include "client/service/answers/profileanswer.h"

namespace client::service::answers {

namespace {

struct ElementSource
{
    const char *element;
    // A pointer to a QString member of Profile, applied to a fresh Profile through .* in read().
    QString Profile::*field;
};

// The element of each text, in the order the profile window shows them.
constexpr ElementSource kProfileElements[] = {
    {"first_name", &Profile::first_name},
    {"last_name", &Profile::last_name},
    {"age", &Profile::age},
    {"gender", &Profile::gender},
    {"country", &Profile::country},
    {"hometown", &Profile::hometown},
    {"homepage", &Profile::homepage},
    {"books", &Profile::books},
    {"movies", &Profile::movies},
    {"hobbies", &Profile::hobbies},
    {"occupations", &Profile::occupations},
    {"relationship", &Profile::relationship},
    {"friend_count", &Profile::friend_count},
    {"favorite_video_count", &Profile::favorite_video_count},
    {"video_upload_count", &Profile::video_upload_count},
    {"video_watch_count", &Profile::video_watch_count},
    {"currently_on", &Profile::currently_on},
    {"about_me", &Profile::about_me},
    {"companies", &Profile::companies},
    {"city", &Profile::city},
};

} // namespace

Profile ProfileAnswer::read() const
{
    Profile profile;
    for (const ElementSource &source : kProfileElements)
        profile.*source.field = m_main.childByName(QString::fromLatin1(source.element)).text();
    return profile;
}

} // namespace client::service::answers
