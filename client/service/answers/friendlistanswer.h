#pragma once

#include "platform/xml/xmlnode.h"

#include <QString>

namespace client::service::answers {

// A friends answer's main element. Only one named exactly "friend_list" lists friends (the service's error
// answer, say, lists none); each of its children is one friend, whatever its name.
class FriendListAnswer
{
public:
    explicit FriendListAnswer(platform::xml::XmlNode main) : m_main(std::move(main)) {}

    bool isFriendList() const { return m_main.nodeName() == u"friend_list"; }
    int childCount() const { return m_main.childCount(); }

    // The line the Friend bar shows for the friend at index, e.g. "alice Upload:12 Favorite:3 Friends5": the
    // user name first and a blank after it, then the three counts as the answer wrote them (a missing one as
    // empty text).
    QString friendLine(int index) const;

private:
    platform::xml::XmlNode m_main;
};

// The user name a friend line begins with: the text before its first blank. Empty when the text has no blank
// or begins with one.
QString friendLineUser(const QString &line);

} // namespace client::service::answers
