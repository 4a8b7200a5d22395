// The address the player path redirects to, read for the video's download value, and the path the user chose
// to save the video under, made into the downloader's folder and file.
// Properties of the value: nothing exactly when the address holds no "&t="; otherwise the address's tail after
// its first "&t=", and built into the video file's URL it is read back the same from there.
// Properties of the target: the folder is the path up to and including its last "/" (empty without one); the
// file is the path itself, with ".flv" added exactly when the path holds no ".".
#include "client/service/flvdownload.h"
#include "client/service/serviceurls.h"
#include "fuzz/support/fuzzcheck.h"
#include "fuzz/support/fuzzinput.h"

using namespace client::service;

namespace {

void checkValue(const QString &location)
{
    const std::optional<QString> value = downloadValue(location);
    const std::u16string_view text(reinterpret_cast<const char16_t *>(location.utf16()), size_t(location.size()));
    const size_t first = text.find(u"&t=");
    if (first == std::u16string_view::npos) {
        FUZZ_CHECK(!value, location);
        return;
    }
    FUZZ_CHECK(value && location.endsWith(*value), location);
    FUZZ_CHECK(qsizetype(first) + 3 + value->size() == location.size(), location + QStringLiteral(" gave ") + *value);

    const ServiceUrls urls(ClientSettings{QStringLiteral("svc.test"), QStringLiteral("feed.test"),
                                          QStringLiteral("site.test"), QStringLiteral("D3vId")});
    const QString videoFile = urls.videoFile(QStringLiteral("a&t=b"), *value);
    FUZZ_CHECK(downloadValue(videoFile) == value, videoFile);
}

void checkTarget(const QString &path)
{
    const FlvTarget target = flvTarget(path);
    const qsizetype lastSlash = path.lastIndexOf(u'/');
    if (lastSlash < 0) {
        FUZZ_CHECK(target.localFolder.isEmpty(), target.localFolder);
    } else {
        FUZZ_CHECK(target.localFolder.endsWith(u'/') && path.startsWith(target.localFolder), target.localFolder);
        FUZZ_CHECK(!path.mid(target.localFolder.size()).contains(u'/'), target.localFolder);
    }
    const bool hasDot = path.contains(u'.');
    FUZZ_CHECK(target.localFile == (hasDot ? path : path + QStringLiteral(".flv")), target.localFile);
    FUZZ_CHECK(target.localFile.startsWith(target.localFolder), target.localFile);
}

} // namespace

// The redirect address and the chosen path, split at the first NUL.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto [location, path] = fuzzing::twoTexts(data, size);
    checkValue(location);
    checkTarget(path);
    return 0;
}
