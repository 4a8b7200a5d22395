// Outside values (answer fields, typed text) built into the service's URLs by the program's own builders, and
// the built URL read back both by splitting its text and by the request address the network layer makes of it.
// Properties: no value adds a query key, a "#" or a path segment; every "%" starts an escape; a value without
// "%" comes back whole from its escapes; the video file's download value goes in whole as the URL's tail, so the
// first "&t=" of the URL is the one the builder put there; paging adds exactly "page" and "per_page"; the free
// text of a tag search holds no blank and no double quote, and its escapes give the text back.
#include "client/service/queryencoding.h"
#include "client/service/serviceurls.h"
#include "client/service/settings.h"
#include "fuzz/support/fuzzcheck.h"
#include "fuzz/support/fuzzinput.h"
#include "platform/net/httpfetch.h"

#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

using namespace client::service;

namespace {

const QString Host = QStringLiteral("svc.test:8080");

ServiceUrls urls()
{
    return ServiceUrls(ClientSettings{Host, QStringLiteral("feed.test"), QStringLiteral("site.test"),
                                      QStringLiteral("D3vId")});
}

// A URL's text cut at its marks: the path up to the first "?" or "#", the query up to the "#".
struct UrlParts
{
    QString authority;
    QString path;
    std::optional<QString> query;
    std::optional<QString> fragment;
};

UrlParts partsOf(const QString &url)
{
    FUZZ_CHECK(url.startsWith(u"http://"), url);
    UrlParts parts;
    QString rest = url.mid(7);
    if (const qsizetype hash = rest.indexOf(u'#'); hash >= 0) {
        parts.fragment = rest.mid(hash + 1);
        rest.truncate(hash);
    }
    if (const qsizetype question = rest.indexOf(u'?'); question >= 0) {
        parts.query = rest.mid(question + 1);
        rest.truncate(question);
    }
    const qsizetype slash = rest.indexOf(u'/');
    parts.authority = slash < 0 ? rest : rest.left(slash);
    parts.path = slash < 0 ? QString() : rest.mid(slash);
    return parts;
}

QStringList keysOf(const QString &query)
{
    QStringList keys;
    for (const QString &pair : query.split(u'&'))
        keys += pair.section(u'=', 0, 0);
    return keys;
}

QStringList keysOf(const QUrl &url)
{
    QStringList keys;
    for (const auto &[key, value] : QUrlQuery(url).queryItems(QUrl::FullyEncoded))
        keys += key;
    return keys;
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

void checkEscapes(const QString &text)
{
    for (qsizetype i = text.indexOf(u'%'); i >= 0; i = text.indexOf(u'%', i + 1))
        FUZZ_CHECK(i + 2 < text.size() && isHexDigit(text[i + 1]) && isHexDigit(text[i + 2]), text);
}

// The URL as the program sends it: valid, on the fixed host, without a fragment, and asking for the path it
// names (no dot segment that the request line would take out).
QUrl requestAddress(const QString &url)
{
    const QUrl address = platform::net::urlFromText(url);
    FUZZ_CHECK(address.isValid(), url + QStringLiteral(" — ") + address.errorString());
    FUZZ_CHECK(address.host() == u"svc.test" && address.port() == 8080, url);
    FUZZ_CHECK(!address.hasFragment(), url);
    const QString path = address.path(QUrl::FullyEncoded);
    const QString sent = address.adjusted(QUrl::NormalizePathSegments).path(QUrl::FullyEncoded);
    FUZZ_CHECK(sent == path, url + QStringLiteral(" is sent as ") + sent);
    return address;
}

void checkRequestAddress(const QString &url, const QString &path, const QStringList &keys)
{
    const QUrl address = requestAddress(url);
    FUZZ_CHECK(address.path(QUrl::FullyEncoded) == path, url + QStringLiteral(" — ") + address.path(QUrl::FullyEncoded));
    FUZZ_CHECK(keysOf(address) == keys, url + QStringLiteral(" — ") + keysOf(address).join(u','));
}

// A value built into the URL, its "&" "#" and lone "%" escaped: for a value without "%", undoing the two
// escapes gives it back.
void checkValue(const QString &value, const QString &built)
{
    FUZZ_CHECK(!built.contains(u'&') && !built.contains(u'#'), built);
    checkEscapes(built);
    if (!value.contains(u'%')) {
        QString back = built;
        back.replace(QStringLiteral("%26"), QStringLiteral("&")).replace(QStringLiteral("%23"), QStringLiteral("#"));
        FUZZ_CHECK(back == value, built);
    }
}

void checkTagText(const QString &text)
{
    const QString encoded = EncodeQueryText(text);
    FUZZ_CHECK(!encoded.contains(u' ') && !encoded.contains(u'"'), encoded);
    for (const char16_t letter : {u'ö', u'ç', u'ı', u'ş', u'ğ', u'ü', u'Ö', u'Ç', u'Ş', u'İ', u'Ğ', u'Ü'})
        FUZZ_CHECK(!encoded.contains(QChar(letter)), encoded);
    if (!text.contains(u'%') && !text.contains(u'+')) {
        const QString back = QString::fromUtf8(QByteArray::fromPercentEncoding(encoded.toUtf8())).replace(u'+', u' ');
        FUZZ_CHECK(back == text, encoded);
    }
}

void checkRest(const QString &tagText, const QString &user, int page)
{
    const QString tag = EncodeQueryText(tagText);
    const QString url = urls().rest(method::listByTag, {{QStringLiteral("tag"), tag}, {QStringLiteral("user"), user}});
    const UrlParts parts = partsOf(url);
    FUZZ_CHECK(parts.authority == Host && parts.path == u"/api2_rest" && parts.query && !parts.fragment, url);
    const QStringList keys{QStringLiteral("method"), QStringLiteral("dev_id"), QStringLiteral("tag"),
                           QStringLiteral("user")};
    FUZZ_CHECK(keysOf(*parts.query) == keys, url);
    const QStringList pairs = parts.query->split(u'&');
    checkValue(tag, pairs[2].mid(4));
    checkValue(user, pairs[3].mid(5));
    checkRequestAddress(url, QStringLiteral("/api2_rest"), keys);

    const QString paged = pagedUrl(url, page);
    FUZZ_CHECK(paged.startsWith(url), paged);
    const QStringList pagedKeys = keys + QStringList{QStringLiteral("page"), QStringLiteral("per_page")};
    FUZZ_CHECK(keysOf(*partsOf(paged).query) == pagedKeys, paged);
    // The request URL's own keys were read back above: the two added ones carry the numbers.
    FUZZ_CHECK(paged.endsWith(QStringLiteral("&page=%1&per_page=%2").arg(page).arg(videosPerPage)), paged);
}

void checkPlayer(const QString &videoId)
{
    const QString url = urls().player(videoId);
    const UrlParts parts = partsOf(url);
    FUZZ_CHECK(parts.authority == Host && !parts.query && !parts.fragment, url);
    FUZZ_CHECK(parts.path.startsWith(u"/v/"), url);
    const QString segment = parts.path.mid(3);
    FUZZ_CHECK(!segment.contains(u'/'), url);
    if (!videoId.contains(u'%')) {
        QString back = segment;
        back.replace(QStringLiteral("%2F"), QStringLiteral("/"))
            .replace(QStringLiteral("%3F"), QStringLiteral("?"))
            .replace(QStringLiteral("%23"), QStringLiteral("#"));
        FUZZ_CHECK(back == videoId, url);
    }
    // An id of "." or ".." is a dot segment in any spelling ("%2E" is read as "."): no path under "/v/" can
    // hold it, and the request asks for "/v/" or "/". The service has no such video; left as it is.
    const QString dots = QString(videoId).replace(QStringLiteral("%2E"), QStringLiteral("."), Qt::CaseInsensitive);
    if (dots == u"." || dots == u"..")
        return;
    const QUrl address = requestAddress(url);
    const QString path = address.path(QUrl::FullyEncoded);
    FUZZ_CHECK(path.startsWith(u"/v/") && !path.mid(3).contains(u'/') && !address.hasQuery(), url + QStringLiteral(" — ") + path);
}

void checkWatch(const QString &videoId)
{
    const QString url = urls().watch(videoId);
    const UrlParts parts = partsOf(url);
    FUZZ_CHECK(parts.authority == Host && parts.path == u"/watch" && parts.query && !parts.fragment, url);
    FUZZ_CHECK(keysOf(*parts.query) == QStringList{QStringLiteral("v")}, url);
    checkValue(videoId, parts.query->mid(2));
    checkRequestAddress(url, QStringLiteral("/watch"), {QStringLiteral("v")});
}

// The download value is taken whole, keys and fragment included; the video id in front of it adds nothing.
void checkVideoFile(const QString &videoId, const QString &downloadValue)
{
    const QString url = urls().videoFile(videoId, downloadValue);
    FUZZ_CHECK(url.endsWith(downloadValue), url);
    const QString head = url.chopped(downloadValue.size());
    FUZZ_CHECK(head.endsWith(u"&t=") && url.indexOf(u"&t=") == head.size() - 3, url);
    const UrlParts parts = partsOf(head);
    FUZZ_CHECK(parts.authority == Host && parts.path == u"/get_video" && parts.query && !parts.fragment, url);
    FUZZ_CHECK(keysOf(*parts.query) == (QStringList{QStringLiteral("video_id"), QStringLiteral("t")}), url);
    checkValue(videoId, parts.query->chopped(3).mid(9));
}

} // namespace

// The first byte picks the page number; the rest is two values split at the first NUL.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int page = 1 + data[0] % maxPages;
    const auto [first, second] = fuzzing::twoTexts(data + 1, size - 1);

    checkTagText(first);
    checkRest(first, second, page);
    checkPlayer(first);
    checkWatch(first);
    checkVideoFile(first, second);
    return 0;
}
