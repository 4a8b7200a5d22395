#pragma once

#include "platform/xml/xmlnode.h"

#include <QString>

namespace client::service::answers {

// A user's profile: the texts of the profile answer's twenty elements, none of them read as a number.
struct Profile
{
    QString first_name;
    QString last_name;
    QString age;
    QString gender;
    QString country;
    QString hometown;
    QString homepage;
    QString books;
    QString movies;
    QString hobbies;
    QString occupations;
    QString relationship;
    QString friend_count;
    QString favorite_video_count;
    QString video_upload_count;
    QString video_watch_count;
    QString currently_on;
    QString about_me;
    QString companies;
    QString city;

    // The first name, one blank and the last name (a single blank when both are missing).
    QString name() const { return first_name + u' ' + last_name; }
};

// A profile answer's main element. Only one named exactly "user_profile" is a profile (the service's error
// answer, say, is none).
class ProfileAnswer
{
public:
    explicit ProfileAnswer(platform::xml::XmlNode main) : m_main(std::move(main)) {}

    bool isProfile() const { return m_main.nodeName() == u"user_profile"; }

    // All twenty texts, a missing element as empty text. Any read that fails (an element holding markup, say)
    // fails the whole profile, so that whoever shows it never shows a part of it.
    Profile read() const;

private:
    platform::xml::XmlNode m_main;
};

} // namespace client::service::answers
