#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>

#include <optional>

namespace standin {

struct Video
{
    QString id;           // 11 characters
    QString title;
    QString author;       // a user name of the catalogue
    QString description;
    QString tags;         // words separated by blanks
    QString ratingAvg;    // "4.53"
    int lengthSeconds = 0;
    int ratingCount = 0;
    int viewCount = 0;
    int commentCount = 0; // the number of comments the details answer lists
    qint32 uploadTime = 0; // seconds since 1970-01-01
    int categoryId = 0;
    bool embeddable = true;
    QString recordingDate;
    QString recordingLocation;
    QString recordingCountry;
};

struct Comment
{
    QString author;
    QString text;
    qint32 time = 0;
};

// A user's profile: the twenty elements of the profile answer. The counts are worked out from the catalogue.
struct UserProfile
{
    QString name;
    QString firstName, lastName, age, gender, country, hometown, homepage, books, movies, hobbies, occupations,
        relationship, currentlyOn, aboutMe, companies, city;
    int videoWatchCount = 0;
};

enum class TimeRange { Day, Week, Month, All };

// The stand-in's videos and users, all generated from a seed: the same seed and size give the same
// catalogue, byte for byte, in every run. Immutable once built except for its picture and file caches,
// which are guarded, so one catalogue may be read from several threads.
class Catalogue
{
public:
    static constexpr int maxVideos = 65536; // the thumbnails code the index in 16 bits

    Catalogue(int videoCount, quint32 seed);

    int size() const { return int(m_videos.size()); }
    const Video &video(int index) const { return m_videos.at(index); }
    int indexOf(const QString &videoId) const { return m_byId.value(videoId, -1); }

    const QList<UserProfile> &users() const { return m_users; }
    int userIndex(const QString &name) const;

    // The twelve category ids that a search may be narrowed to.
    static const QList<int> &categoryIds();

    // Videos holding every word of the text among their tags or title words (case-folded), in catalogue
    // order; a text without words matches every video. categoryId 0 means any category.
    QList<int> byTag(const QString &text, int categoryId = 0) const;
    // Videos sharing at least one word with the text, the most shared first.
    QList<int> related(const QString &text) const;
    QList<int> byUser(int user) const;
    QList<int> popular(TimeRange range) const;
    QList<int> featured() const;
    QList<int> favorites(int user) const;
    QList<int> friends(int user) const;
    // The videos of an RSS feed by its name; nothing when the feed is not one of the eleven.
    std::optional<QList<int>> feed(const QString &name) const;
    static const QList<QString> &feedNames();
    static QString feedTitle(const QString &name);

    QList<Comment> comments(int index) const;
    QString downloadToken(int index) const;

    QByteArray thumbnailJpeg(int index) const;
    QByteArray flv(int index) const;

private:
    quint64 random(int index, int field) const;
    void buildUsers();
    Video makeVideo(int index) const;
    QList<int> topBy(QList<int> order, int count) const;
    QByteArray cached(QHash<int, QByteArray> &cache, int index, QByteArray (*make)(int)) const;

    quint64 m_base;
    QList<Video> m_videos;
    QHash<QString, int> m_byId;
    QList<UserProfile> m_users;
    QList<QList<QString>> m_words; // per video: its tags and title words, case-folded

    mutable QMutex m_cacheMutex;
    mutable QHash<int, QByteArray> m_thumbnails;
    mutable QHash<int, QByteArray> m_flvs;
};

} // namespace standin
