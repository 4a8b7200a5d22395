#include "client/service/answers/friendlistanswer.h"

namespace client::service::answers {

QString FriendListAnswer::friendLine(int index) const
{
    const platform::xml::XmlNode friendNode = m_main.child(index);
    const auto read = [&](const char *name) { return friendNode.childByName(QString::fromLatin1(name)).text(); };
    const QString user = read("user");
    const QString uploads = read("video_upload_count");
    const QString favorites = read("favorite_count");
    const QString friends = read("friend_count");
    // " Friends" has no colon, unlike the two labels before it: the line is read back only up to its first blank.
    return user + QStringLiteral(" Upload:") + uploads + QStringLiteral(" Favorite:") + favorites
        + QStringLiteral(" Friends") + friends;
}

QString friendLineUser(const QString &line)
{
    const qsizetype blank = line.indexOf(u' ');
    return blank < 0 ? QString() : line.left(blank);
}

} // namespace client::service::answers
