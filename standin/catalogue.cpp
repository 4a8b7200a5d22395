/*
 * Builds a catalogue of made-up users and videos from a seed. Every drawn value comes from
 * random(index, field), which mixes the seed, an index and a field number through mix64; nothing
 * else adds chance. The constructor builds the users first, then each video with its entry in the
 * id map and its folded search words. byTag and related match queries against those words. The
 * feeds and other lists are video indexes sorted by a video's fields. Comments and tokens are
 * drawn on request. Thumbnails and FLV bytes are made on first request and kept in caches guarded
 * by a mutex.
 */
#include "standin/catalogue.h"

#include "standin/flvfile.h"
#include "standin/mix.h"
#include "standin/thumbnail.h"

#include <QDateTime>
#include <QMutexLocker>
#include <QRegularExpression>

#include <algorithm>
#include <numeric>

namespace standin {

namespace {

// The fixed text of one user; buildUsers draws the rest of the profile (age, books, job and so
// on).
struct UserSeed
{
    const char *name, *first, *last, *gender, *country, *hometown, *city;
};

// Names with Turkish letters, other scripts, an apostrophe and an ampersand, so that every reader of the
// answers meets them. Every name is plain ASCII so that it can go into a URL unencoded.
const UserSeed userSeeds[] = {
    {"varnelo", "Varol", "Nehir", "m", "TR", "Bursa", "İstanbul"},
    {"ayse_k", "Ayşe", "Kılıç", "f", "TR", "Trabzon", "Ankara"},
    {"mehmet1977", "Mehmet", "Öztürk", "m", "TR", "Konya", "İzmir"},
    {"zeynep", "Zeynep", "Çelik", "f", "TR", "Eskişehir", "İstanbul"},
    {"canan", "Canan", "Güneş", "f", "DE", "Köln", "Berlin"},
    {"burak_tr", "Burak", "Şahin", "m", "TR", "Antalya", "Antalya"},
    {"elif.s", "Elif", "Sarıgül", "f", "TR", "Edirne", "Edirne"},
    {"hakan", "Hakan", "Doğan", "m", "NL", "Rotterdam", "Amsterdam"},
    {"ozlem", "Özlem", "Yıldız", "f", "TR", "Mardin", "Diyarbakır"},
    {"selin99", "Selin", "Aydın", "f", "TR", "İzmit", "Kocaeli"},
    {"deniz", "Deniz", "Ünal", "m", "CY", "Girne", "Lefkoşa"},
    {"kerem", "Kerem", "Erdoğdu", "m", "TR", "Rize", "İstanbul"},
    {"alice", "Alice", "O'Hara", "f", "US", "Boston", "New York"},
    {"bob", "Bob", "Smith", "m", "GB", "Leeds", "London"},
    {"ivan_p", "Иван", "Петров", "m", "RU", "Казань", "Москва"},
    {"yuki", "ゆき", "田中", "f", "JP", "大阪", "東京"},
};

const char *const books[] = {"Tutunamayanlar", "Suç ve Ceza", "İnce Memed", "\"Dune\" & \"Foundation\"",
                             "Le Petit Prince"};
const char *const movies[] = {"Eşkıya", "Babam ve Oğlum", "Amélie", "Tom & Jerry <1940>", "千と千尋の神隠し"};
const char *const hobbies[] = {"gitar, yüzme", "fotoğrafçılık & seyahat", "satranç", "müzik \"canlı\""};
const char *const occupations[] = {"öğrenci", "mühendis", "öğretmen", "doktor", "grafiker"};
const char *const relationships[] = {"single", "taken", "open"};
const char *const currentlyOn[] = {"Listening to music", "Working", "Nothing special", "Çay içiyor"};
const char *const companies[] = {"Arçelik", "Smith & Sons <Ltd>", "Kendi işim", "Ünlü Yazılım A.Ş."};

const char *const titleForms[] = {
    "İstanbul'da çiçek pazarı #%1",
    "Rock & Roll \"canlı\" konser %1",
    "Şarkı söyleyen kedi <%1>",
    "Öğrenci dansı: 'ağaç' & \"güneş\" %1",
    "Москва ночью %1",
    "東京の夜景 %1",
    "Καλημέρα κόσμε %1",
    "Tom & Jerry's best moments %1",
    "Gitar dersi %1: ÇĞİÖŞÜ çğıöşü",
    "Futbol golleri %1 (2006)",
    "مرحبا بالعالم %1",
    "Komik video %1 :-) <3 & ]]> son",
    ("Çok uzun bir başlık %1: uzun uzun uzun uzun uzun uzun uzun uzun uzun uzun uzun uzun uzun uzun uzun uzun "
     "uzun uzun uzun uzun"),
};

const char *const tagWords[] = {"müzik", "music", "çiçek", "istanbul", "komedi", "comedy", "futbol", "dans",
                                "kedi", "cats", "gitar", "rock", "haber", "news", "oyun", "games",
                                "yolculuk", "travel", "şarkı", "canlı", "ağaç", "öğrenci", "ünlü", "İzmir"};

const char *const descriptionForms[] = {
    "Bu videoda %2 ve %3 var. \"Beğenin\" & paylaşın! <3",
    "Recorded in %4. Tom & Jerry say \"hi\" <b>not bold</b>.",
    "Line one of video %1.\nLine two: ğüşiöç ĞÜŞİÖÇ.",
    "",
};

const char *const commentForms[] = {
    "Harika video!", "Çok güzel \"şarkı\" & klip <3", "Tom & Jerry > Tom <- Jerry", "Süper 😀", "İlk yorum!",
    "Где это снято?", "Line one\nline two",
};

struct Place
{
    const char *location, *country;
};
const Place places[] = {{"Kadıköy, İstanbul", "TR"}, {"Beşiktaş, İstanbul", "TR"}, {"Çankaya, Ankara", "TR"},
                        {"Alsancak, İzmir", "TR"},   {"Kreuzberg, Berlin", "DE"},  {"Shibuya, 東京", "JP"},
                        {"Brooklyn, New York", "US"}, {"Арбат, Москва", "RU"}};

// Sixty-four characters, so each group of six bits from a mixed value picks one id character.
constexpr char idAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Any draw picks an element as r % N: a draw of 17 in a pool of 5 picks index 2.
template <typename T, size_t N>
const T &pick(const T (&pool)[N], quint64 r)
{
    return pool[r % N];
}

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Words compare with case folded and the dotted and dotless i of Turkish taken as a plain i.
QString foldWord(const QString &word)
{
    // Whether folding leaves İ as it is or turns it into i with a combining dot, these steps end
    // at a plain i. So "İzmir", "IZMIR" and "izmir" all become "izmir", and a dotless ı also
    // becomes i.
    QString folded = word.toCaseFolded();
    folded.replace(QChar(0x0130), u'i');
    folded.replace(QChar(0x0131), u'i');
    folded.remove(QChar(0x0307)); // a combining dot left by folding
    return folded;
}

// Empty pieces are dropped. Split on non-word characters, "Rock & Roll" gives "rock" and "roll".
QList<QString> foldedWords(const QString &text, const QRegularExpression &separators)
{
    QList<QString> words;
    for (const QString &word : text.split(separators, Qt::SkipEmptyParts))
        words.append(foldWord(word));
    return words;
}

const QRegularExpression &blanks()
{
    static const QRegularExpression re(QStringLiteral("\\s+"));
    return re;
}

const QRegularExpression &nonWordCharacters()
{
    // Anything that is not a letter or a digit separates title words, so quotes, punctuation and
    // markup never join onto a word.
    static const QRegularExpression re(QStringLiteral("[^\\p{L}\\p{N}]+"));
    return re;
}

// ratingAvg always has two decimals (see makeVideo), so removing the dot gives hundredths: "3.47"
// becomes 347.
int ratingHundredths(const Video &video)
{
    return QString(video.ratingAvg).remove(u'.').toInt();
}

} // namespace

Catalogue::Catalogue(int videoCount, quint32 seed)
    : m_base(mix64(quint64(seed) * 0x100000001B3ULL + 0x5EED))
{
    // The users come first, because makeVideo draws each author from them. A count outside
    // 0..maxVideos is brought into that range.
    buildUsers();
    const int count = qBound(0, videoCount, maxVideos);
    m_videos.reserve(count);
    for (int i = 0; i < count; ++i) {
        m_videos.append(makeVideo(i));
        m_byId.insert(m_videos.last().id, i);
        // A video's search words are its tags split on white space plus its title split on
        // non-word characters, all folded.
        QList<QString> words = foldedWords(m_videos.last().tags, blanks());
        words += foldedWords(m_videos.last().title, nonWordCharacters());
        m_words.append(words);
    }
}

quint64 Catalogue::random(int index, int field) const
{
    // The inner input is index times 256 plus the field; the +1 keeps index 0 with field 0 from
    // giving zero.
    return mix64(m_base ^ mix64(quint64(index) * 256 + quint64(field) + 1));
}

void Catalogue::buildUsers()
{
    int u = 0;
    for (const UserSeed &s : userSeeds) {
        UserProfile p;
        p.name = text(s.name);
        p.firstName = text(s.first);
        p.lastName = text(s.last);
        p.gender = text(s.gender);
        p.country = text(s.country);
        p.hometown = text(s.hometown);
        p.city = text(s.city);
        // Users draw with the indexes -1, -2 and so on, which keeps them apart from the videos'
        // indexes 0 and up. Ages run from 18 to 57.
        p.age = QString::number(18 + random(-1 - u, 1) % 40);
        p.homepage = QStringLiteral("http://example.org/~") + p.name;
        p.books = text(pick(books, random(-1 - u, 2)));
        p.movies = text(pick(movies, random(-1 - u, 3)));
        p.hobbies = text(pick(hobbies, random(-1 - u, 4)));
        p.occupations = text(pick(occupations, random(-1 - u, 5)));
        p.relationship = text(pick(relationships, random(-1 - u, 6)));
        p.currentlyOn = text(pick(currentlyOn, random(-1 - u, 7)));
        p.aboutMe = QStringLiteral("Merhaba! Ben %1. \"Video\" & müzik severim; <3 %2.").arg(p.firstName, p.city);
        p.companies = text(pick(companies, random(-1 - u, 8)));
        // From 0 to 9999.
        p.videoWatchCount = int(random(-1 - u, 9) % 10000);
        m_users.append(p);
        ++u;
    }
}

Video Catalogue::makeVideo(int index) const
{
    Video v;
    // The id is a bijection of the index, so no two videos share one.
    quint64 bits = mix64(m_base + quint64(index));
    // Eleven digits of six bits cover 66 bits, so all 64 bits of the mixed value appear, lowest
    // bits first.
    for (int i = 0; i < 11; ++i, bits >>= 6)
        v.id.append(QLatin1Char(idAlphabet[bits & 63]));

    v.title = text(pick(titleForms, random(index, 1))).arg(index + 1);
    QList<QString> tags;
    // Three to five distinct tags. Each try k uses its own field, 20 + k, and a word drawn twice
    // is skipped so another can be drawn.
    const int tagCount = 3 + int(random(index, 2) % 3);
    for (int k = 0; tags.size() < tagCount; ++k) {
        const QString tag = text(pick(tagWords, random(index, 20 + k)));
        if (!tags.contains(tag))
            tags.append(tag);
    }
    v.tags = tags.join(u' ');
    v.author = m_users.at(int(random(index, 3) % m_users.size())).name;
    // From 15 to 900 seconds.
    v.lengthSeconds = 15 + int(random(index, 4) % 886);
    v.ratingCount = int(random(index, 5) % 5000);
    // From 100 to 500 hundredths, shown with two decimals: 347 gives "3.47" and 100 gives "1.00".
    const int hundredths = 100 + int(random(index, 6) % 401);
    v.ratingAvg = QStringLiteral("%1.%2").arg(hundredths / 100).arg(hundredths % 100, 2, 10, QLatin1Char('0'));
    v.viewCount = int(random(index, 7) % 2000000);
    // From 0 to 12; comments() makes exactly this many.
    v.commentCount = int(random(index, 8) % 13);
    // Seconds since the epoch, less than 80000000 seconds after 1120000000.
    v.uploadTime = qint32(1120000000 + random(index, 9) % 80000000);
    v.categoryId = categoryIds().at(int(random(index, 10) % categoryIds().size()));
    // About nine videos in ten are embeddable.
    v.embeddable = random(index, 11) % 10 != 0;
    const Place &place = pick(places, random(index, 12));
    v.recordingLocation = text(place.location);
    v.recordingCountry = text(place.country);
    // The recording date is 0 to 59 whole days before the upload, given as a UTC calendar date.
    v.recordingDate = QDateTime::fromSecsSinceEpoch(v.uploadTime - 86400 * qint64(random(index, 13) % 60),
                                                    Qt::UTC)
                          .date()
                          .toString(QStringLiteral("yyyy-MM-dd"));
    // The forms use some of %1..%4, so they are filled by replacement rather than QString::arg.
    v.description = text(pick(descriptionForms, random(index, 14)))
                        .replace(QStringLiteral("%1"), QString::number(index + 1))
                        .replace(QStringLiteral("%2"), tags.at(0))
                        .replace(QStringLiteral("%3"), tags.at(1))
                        .replace(QStringLiteral("%4"), v.recordingLocation);
    return v;
}

// Returns -1 when no user has the name; names are compared exactly, including case.
int Catalogue::userIndex(const QString &name) const
{
    for (int u = 0; u < m_users.size(); ++u) {
        if (m_users.at(u).name == name)
            return u;
    }
    return -1;
}

const QList<int> &Catalogue::categoryIds()
{
    static const QList<int> ids = {1, 2, 23, 24, 10, 25, 22, 15, 26, 17, 19, 20};
    return ids;
}

QList<int> Catalogue::byTag(const QString &text, int categoryId) const
{
    // Every query word must equal one of the video's folded words as a whole: "İstanbul" finds
    // istanbul, but "ist" finds nothing. An empty query matches every video, and categoryId 0
    // matches every category.
    const QList<QString> wanted = foldedWords(text, blanks());
    QList<int> found;
    for (int i = 0; i < size(); ++i) {
        if (categoryId != 0 && m_videos.at(i).categoryId != categoryId)
            continue;
        if (std::all_of(wanted.begin(), wanted.end(), [&](const QString &w) { return m_words.at(i).contains(w); }))
            found.append(i);
    }
    return found;
}

QList<int> Catalogue::related(const QString &text) const
{
    const QList<QString> wanted = foldedWords(text, blanks());
    // The shared count is negated so that an ascending sort puts the most shared words first, with
    // ties going to the lower index. A query word given twice counts twice, and videos that share
    // no word are left out.
    QList<QPair<int, int>> scored; // shared words, index
    for (int i = 0; i < size(); ++i) {
        const int shared = int(std::count_if(wanted.begin(), wanted.end(),
                                             [&](const QString &w) { return m_words.at(i).contains(w); }));
        if (shared > 0)
            scored.append({-shared, i});
    }
    std::sort(scored.begin(), scored.end());
    QList<int> found;
    for (const auto &s : scored)
        found.append(s.second);
    return found;
}

QList<int> Catalogue::byUser(int user) const
{
    QList<int> found;
    for (int i = 0; i < size(); ++i) {
        // The author's name must equal the user's name; user is an index into the users list.
        if (m_videos.at(i).author == m_users.at(user).name)
            found.append(i);
    }
    return found;
}

QList<int> Catalogue::topBy(QList<int> order, int count) const
{
    // A list shorter than count comes back whole.
    order.resize(qMin<qsizetype>(order.size(), count));
    return order;
}

namespace {

template <typename Key>
QList<int> sortedIndexes(int size, Key key)
{
    QList<int> order(size);
    std::iota(order.begin(), order.end(), 0);
    // Sorted from the highest key down; the stable sort keeps equal keys in index order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(a) > key(b); });
    return order;
}

} // namespace

QList<int> Catalogue::popular(TimeRange range) const
{
    // The stand-in keeps no clock: the four ranges are nested lists of the most viewed videos.
    static constexpr int counts[] = {10, 25, 50, 100};
    // The range's position picks the 10, 25, 50 or 100 most viewed videos.
    return topBy(sortedIndexes(size(), [this](int i) { return m_videos.at(i).viewCount; }), counts[int(range)]);
}

QList<int> Catalogue::featured() const
{
    // One video in five is featured; the newest twenty of them are listed.
    QList<int> found;
    for (int i : sortedIndexes(size(), [this](int i) { return m_videos.at(i).uploadTime; })) {
        // The scan goes from newest to oldest. Draw 15 fixes, per video, whether it is featured,
        // and nothing is added after twenty.
        if (random(i, 15) % 5 == 0 && found.size() < 20)
            found.append(i);
    }
    return found;
}

QList<int> Catalogue::favorites(int user) const
{
    QList<int> found;
    for (int i = 0; i < size() && found.size() < 50; ++i) {
        // Each user has its own field, 64 + user, so each user gets a different list. About one
        // video in eight is chosen, scanning up from index 0 until 50 are found.
        if (random(i, 64 + user) % 8 == 0)
            found.append(i);
    }
    return found;
}

QList<int> Catalogue::friends(int user) const
{
    QList<int> found;
    for (int other = 0; other < m_users.size(); ++other) {
        // The pair is keyed lower index first, so A is B's friend exactly when B is A's; with
        // fewer than 64 users, each pair has its own key. About one pair in three are friends, and
        // a user is never its own friend.
        const quint64 pair = quint64(qMin(user, other)) * 64 + quint64(qMax(user, other));
        if (other != user && mix64(m_base ^ pair ^ 0xF12E) % 3 == 0)
            found.append(other);
    }
    return found;
}

namespace {

// The eleven feeds in the order Catalogue::feed serves them, with their channel titles.
const char *const feeds[][2] = {
    {"recently_added", "Recently Added"},
    {"recently_featured", "Recently Featured"},
    {"top_favorites", "Top Favorites"},
    {"top_rated", "Top Rated"},
    {"top_viewed_today", "Most Viewed Today"},
    {"top_viewed_week", "Most Viewed This Week"},
    {"top_viewed_month", "Most Viewed This Month"},
    {"top_viewed", "Most Viewed"},
    {"most_discussed_today", "Most Discussed Today"},
    {"most_discussed_week", "Most Discussed This Week"},
    {"most_discussed_month", "Most Discussed This Month"},
};

} // namespace

const QList<QString> &Catalogue::feedNames()
{
    // Built once, in the order of the feeds table.
    static const QList<QString> names = [] {
        QList<QString> list;
        for (const auto &feed : feeds)
            list.append(QLatin1String(feed[0]));
        return list;
    }();
    return names;
}

QString Catalogue::feedTitle(const QString &name)
{
    const qsizetype index = feedNames().indexOf(name);
    // An unknown name gives an empty title.
    return index < 0 ? QString() : QLatin1String(feeds[index][1]);
}

std::optional<QList<int>> Catalogue::feed(const QString &name) const
{
    const auto byComments = [this](int count) {
        return topBy(sortedIndexes(size(), [this](int i) { return m_videos.at(i).commentCount; }), count);
    };
    // The name's place in feedNames picks the list; an unknown name gives no list at all, which is
    // not the same as an empty list.
    switch (feedNames().indexOf(name)) {
    case 0:
        return topBy(sortedIndexes(size(), [this](int i) { return m_videos.at(i).uploadTime; }), 25);
    case 1:
        return featured();
    case 2: {
        // Counts how many users' favourites hold each video.
        QList<int> favoured(size(), 0);
        for (int u = 0; u < m_users.size(); ++u) {
            for (int i : favorites(u))
                ++favoured[i];
        }
        return topBy(sortedIndexes(size(), [&](int i) {
            // Views stay below 2000000, under the step of 10000000, so the favourite count decides
            // and views only break ties: 2 favourites with 500 views give 20000500, which beats 1
            // favourite with 1999999 views at 11999999.
            return qint64(favoured.at(i)) * 10000000 + m_videos.at(i).viewCount;
        }), 25);
    }
    case 3:
        return topBy(sortedIndexes(size(), [this](int i) {
            // Rating counts stay below 5000, under the step of 10000, so the rating decides first:
            // "4.50" from 12 votes gives 4500012.
            return qint64(ratingHundredths(m_videos.at(i))) * 10000 + m_videos.at(i).ratingCount;
        }), 25);
    case 4:
        return popular(TimeRange::Day);
    case 5:
        return popular(TimeRange::Week);
    case 6:
        return popular(TimeRange::Month);
    case 7:
        return popular(TimeRange::All);
    case 8:
        return byComments(10);
    case 9:
        return byComments(25);
    case 10:
        return byComments(50);
    default:
        return std::nullopt;
    }
}

QList<Comment> Catalogue::comments(int index) const
{
    const Video &v = m_videos.at(index);
    QList<Comment> list;
    for (int k = 0; k < v.commentCount; ++k) {
        Comment c;
        // Each comment uses three draws, with fields 100 + 3k, 101 + 3k and 102 + 3k, so its
        // author, text and time are drawn separately.
        c.author = m_users.at(int(random(index, 100 + 3 * k) % m_users.size())).name;
        c.text = text(pick(commentForms, random(index, 101 + 3 * k)));
        // Between one minute and 500000 minutes after the upload.
        c.time = qint32(v.uploadTime + 60 * qint64(1 + random(index, 102 + 3 * k) % 500000));
        list.append(c);
    }
    return list;
}

QString Catalogue::downloadToken(int index) const
{
    // The 64-bit draw as 16 hex digits with leading zeros: 0xabc gives "0000000000000abc".
    return QString::number(random(index, 200), 16).rightJustified(16, u'0');
}

// The lock is held only to look up and to store, so making the bytes does not block other indexes.
// A second maker of the same index stores its bytes over the first.
QByteArray Catalogue::cached(QHash<int, QByteArray> &cache, int index, QByteArray (*make)(int)) const
{
    {
        QMutexLocker lock(&m_cacheMutex);
        const auto it = cache.constFind(index);
        if (it != cache.constEnd())
            return *it;
    }
    // Made outside the lock; two threads may both make one, and both get the same bytes.
    const QByteArray bytes = make(index);
    QMutexLocker lock(&m_cacheMutex);
    cache.insert(index, bytes);
    return bytes;
}

QByteArray Catalogue::thumbnailJpeg(int index) const
{
    // Thumbnails and FLV files each have their own cache, and both are made from the index alone.
    return cached(m_thumbnails, index, [](int i) { return encodeJpeg(paintThumbnail(i)); });
}

QByteArray Catalogue::flv(int index) const
{
    // The FLV is made from the thumbnail colour of the same index.
    return cached(m_flvs, index, [](int i) { return makeFlv(thumbnailColour(i)); });
}

} // namespace standin
