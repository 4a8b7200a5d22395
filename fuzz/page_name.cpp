// A video's title made into its page name, and its tags split for the tag box: text from the service's answers.
// Properties of the page name: it agrees with a reference that works character by character (first 15
// characters, ASCII capitals lowered, \ / ? & " ' : > < and the blank dropped, ğ ş İ ı written as g s i i), so
// it has at most 15 characters, none of the dropped ones and no ASCII capital; made again it stays the same.
// Properties of the tag split: nothing without a blank; with one, the entries hold no blank, there is one more
// of them than blanks, joined by blanks they give back the tags, and the box text is the first.
#include "client/service/pagename.h"
#include "client/service/videodetails.h"
#include "fuzz/support/fuzzcheck.h"
#include "fuzz/support/fuzzinput.h"

using namespace client::service;

namespace {

QString referencePageName(const QString &title)
{
    QString name;
    const QList<uint> characters = title.toUcs4();
    for (qsizetype i = 0; i < characters.size() && i < 15; ++i) {
        char32_t c = characters[i];
        if (c >= U'A' && c <= U'Z')
            c += U'a' - U'A';
        if (std::u32string_view(U"\\/?&\"':>< ").find(c) != std::u32string_view::npos)
            continue;
        if (c == U'ğ')
            c = U'g';
        else if (c == U'ş')
            c = U's';
        else if (c == U'İ' || c == U'ı')
            c = U'i';
        name += QString::fromUcs4(&c, 1);
    }
    return name;
}

void checkPageName(const QString &title)
{
    const QString name = MakePageName(title);
    FUZZ_CHECK(name == referencePageName(title), name + QStringLiteral(" instead of ") + referencePageName(title));
    FUZZ_CHECK(name.toUcs4().size() <= 15, name);
    for (const QChar c : name)
        FUZZ_CHECK(!(c >= u'A' && c <= u'Z') && !QStringView(u"\\/?&\"':>< ğşİı").contains(c), name);
    FUZZ_CHECK(MakePageName(name) == name, name);
}

void checkTags(const QString &tags)
{
    const TagSplit split = splitTags(tags);
    if (!tags.contains(u' ')) {
        FUZZ_CHECK(split.entries.isEmpty() && !split.text, tags);
        return;
    }
    FUZZ_CHECK(split.entries.join(u' ') == tags, tags);
    FUZZ_CHECK(split.entries.size() == tags.count(u' ') + 1, tags);
    for (const QString &entry : split.entries)
        FUZZ_CHECK(!entry.contains(u' '), entry);
    FUZZ_CHECK(split.text && *split.text == tags.left(tags.indexOf(u' ')), tags);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzzing::text(data, size);
    checkPageName(text);
    checkTags(text);
    return 0;
}
