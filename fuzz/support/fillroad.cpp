/*
 * Stands in for the window during fuzz runs: a temporary program folder with a "Temp" subfolder, a
 * fill target that records what fills report, and a downloader that answers from bodies set
 * beforehand. Between runs, reset clears the target, the bodies and the stop flag. After a
 * request, verifyRequestEnd checks that the folder holds nothing but the empty "Temp" and that the
 * document is closed. answerUnwritten lets a target drop a run whose answer never reached the
 * disk, and failureOf turns a thrown Failure into its message.
 */
#include "fuzz/support/fillroad.h"

#include "fuzz/support/fuzzcheck.h"
#include "platform/core/failure.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <cstdio>

namespace fuzzing {

void KeptFill::reset()
{
    videos.clear();
    running.clear();
    // Back to the field's initial -1, so a reset target matches a newly built one.
    progressMax = -1;
    caption.clear();
}

void AnswerBodies::clear()
{
    m_bodies.clear();
    m_urls.clear();
    m_writeFailure.clear();
}

bool AnswerBodies::downloadToFile(const QString &url, const QString &fileName, qint64 maxBytes)
{
    // Every requested URL is recorded before the lookup, including those that then fail.
    m_urls.append(url);
    const auto found = m_bodies.constFind(url);
    // A URL with no body, or with a body over maxBytes, fails without touching the file and leaves
    // writeFailure as it was. For example, a 5-byte body with maxBytes 4 is refused.
    if (found == m_bodies.constEnd() || found->size() > maxBytes)
        return false;
    QFile file(fileName);
    // A write goes to the file's buffer first: only the flush tells whether the disk took it.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(*found) == found->size() && file.flush())
        return true;
    // Kept until the next clear, so one failed write marks the whole run for answerUnwritten even
    // if later writes succeed.
    m_writeFailure = file.errorString();
    return false;
}

// appPath reads dir, which works only because dir is declared before appPath and so is constructed
// first.
FillRoad::FillRoad() : appPath(dir.path() + u'/')
{
    QDir(dir.path()).mkdir(QStringLiteral("Temp"));
}

QStringList FillRoad::leftovers() const
{
    QStringList names;
    const QDir root(dir.path());
    // Hidden and system entries are listed too, and Subdirectories reports anything inside Temp as
    // "Temp/name", so only the bare folder is skipped.
    QDirIterator entries(dir.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString name = root.relativeFilePath(entries.next());
        if (name != u"Temp")
            names.append(name);
    }
    return names;
}

void FillRoad::reset()
{
    target.reset();
    downloader.clear();
    // Only these three are reset; the document, the request numbering, listMode and searchThumbs
    // carry over to the next run.
    stopFlag = false;
}

bool answerUnwritten(const FillRoad &road)
{
    const QString &failure = road.downloader.writeFailure();
    if (failure.isEmpty())
        return false;
    std::fprintf(stderr, "the fixture could not write the answer (%s): the run is not judged\n", qUtf8Printable(failure));
    return true;
}

std::optional<QString> failureOf(const std::function<void()> &request)
{
    try {
        request();
    } catch (const platform::core::Failure &error) {
        // A Failure with an empty message aborts the run as a finding of its own.
        FUZZ_CHECK(!error.message().isEmpty(), QStringLiteral("a failure without a message"));
        return error.message();
    }
    return std::nullopt;
}

void verifyRequestEnd(const FillRoad &road)
{
    FUZZ_CHECK(road.leftovers().isEmpty(), road.leftovers().join(u", "));
    FUZZ_CHECK(!road.document.active());
}

} // namespace fuzzing
