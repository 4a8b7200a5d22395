#include "platform/net/download/session.h"

#include "platform/net/download/contentrange.h"
#include "platform/net/download/gunzipfile.h"
#include "platform/net/download/rangeplan.h"
#include "platform/net/download/reasons.h"
#include "platform/net/download/transferstate.h"
#include "platform/net/replacingfile.h"

#include <QFileInfo>
#include <QTimer>

#include <cerrno>
#include <limits>

#include <sys/statvfs.h>
#include <unistd.h>

namespace platform::net::download {

namespace {

// Whether bytes more fit on the file system that holds the open file. The bytes are not reserved: the body is
// written as it arrives, so that a server that declares more than it sends takes no more disk than it sent.
bool roomFor(int handle, qint64 bytes)
{
    struct statvfs info;
    if (::fstatvfs(handle, &info) != 0)
        return true; // not known: a write that finds the disk full tells
    const quint64 unit = info.f_frsize ? info.f_frsize : info.f_bsize;
    if (unit == 0 || info.f_bavail > std::numeric_limits<quint64>::max() / unit)
        return true;
    return quint64(bytes) <= quint64(info.f_bavail) * unit;
}

} // namespace

Session::Session(SessionConfig config, std::shared_ptr<TransferState> state, QObject *parent)
    : QObject(parent), m_config(std::move(config)), m_state(std::move(state)),
      m_body(std::make_unique<ReplacingFile>(m_config.target)), m_first(new PartRunner(this))
{
    if (!m_body->open()) {
        m_openError = reason::cannotCreate(QFileInfo(m_config.target).fileName(), m_body->errorString());
        m_body.reset();
    }
    connect(m_first, &PartRunner::finished, this, &Session::onPartFinished);
    connect(m_first, &PartRunner::tryFailed, this, &Session::onTryFailed);
}

Session::~Session() = default;

void Session::begin(const QList<PartRunner *> &helpers)
{
    m_helpers = helpers;
    m_state->reachHelpers([this] {
        for (PartRunner *helper : std::as_const(m_helpers)) {
            connect(helper, &PartRunner::finished, this, &Session::onPartFinished);
            connect(helper, &PartRunner::tryFailed, this, &Session::onTryFailed);
        }
    });
    m_parts = {Part{m_first, -1, 0, true}};
    PartJob job;
    job.index = 0;
    job.url = m_config.url;
    job.settings = m_config.settings;
    job.fd = m_body->handle();
    job.judgeFirstAnswer = [this](const Answer &answer) { return judge(answer); };
    job.state = m_state;
    m_first->run(job);
}

Verdict Session::judge(const Answer &answer)
{
    if (m_state->stopping.load())
        return {QStringLiteral("Stopped")};
    // An empty body has no byte 0 to send; a server that serves ranges says so.
    if (answer.status == 416) {
        const auto range = parseContentRange(answer.contentRange);
        if (range && range->first < 0 && range->total == 0) {
            m_total = 0;
            m_parts[0].end = 0;
            m_state->setTotal(0);
            return {QString(), 0, 0, false};
        }
    }
    if (answer.status < 200 || answer.status > 299)
        return {reason::answered(answer.status)};
    if (!answer.contentEncoding.isEmpty() && answer.contentEncoding != "gzip" && answer.contentEncoding != "x-gzip")
        return {reason::unknownEncoding(answer.contentEncoding)};
    m_gzip = !answer.contentEncoding.isEmpty();

    Verdict verdict;
    if (answer.status == 206) {
        const auto range = parseContentRange(answer.contentRange);
        if (!range || range->first != 0)
            return {reason::wrongRange()};
        verdict.total = range->total;
        verdict.resumable = true;
    } else {
        verdict.total = answer.contentLength;
    }
    verdict.end = verdict.total;
    m_total = verdict.total;
    // A body that cannot fit fails before its first byte, rather than when the disk is full. (Of an encoded body
    // only the encoded length is known.)
    if (verdict.total > 0 && !roomFor(m_body->handle(), verdict.total))
        return {reason::noRoom()};
    if (m_gzip) {
        if (const QString error = startDecoding(); !error.isEmpty())
            return {error};
    }

    if (verdict.resumable && !m_gzip && !m_helpers.isEmpty() && verdict.total > 0) {
        const QList<ByteRange> ranges = planRanges(verdict.total, int(m_helpers.size()) + 1, minPartBytes, partAlignment);
        verdict.end = ranges.first().to;
        m_parts[0].end = verdict.end;
        for (int i = 1; i < ranges.size(); ++i)
            startHelper(i, ranges[i].from, ranges[i].to, verdict.total);
    } else {
        m_parts[0].end = verdict.end;
    }
    m_state->setTotal(verdict.total);
    return verdict;
}

QString Session::startDecoding()
{
    if (m_helpers.isEmpty())
        return {}; // decoded once it has all arrived
    m_decoded = std::make_unique<ReplacingFile>(m_config.target);
    if (!m_decoded->open())
        return reason::cannotCreate(QFileInfo(m_config.target).fileName(), m_decoded->errorString());
    m_decoding = true;
    const std::shared_ptr<TransferState> state = m_state;
    ReplacingFile *decoded = m_decoded.get();
    const QString source = m_body->temporaryName();
    const int block = PartRunner::writeBlock(m_config.settings.batchSize);
    // Runs on the second thread, which has no part to fetch. The session outlives it: its thread is joined
    // after that one.
    auto decode = [this, state, decoded, source, block] {
        // zlib takes a first byte alone for data that is no gzip: it starts once the magic number is there.
        while (state->done() < 2 && state->waitForMoreInput()) {
        }
        const GunzipResult result = gunzipFile(
            source, block,
            [decoded](const char *bytes, qint64 length) { return decoded->write(QByteArray::fromRawData(bytes, length)); },
            state->stopping, [state] { return state->waitForMoreInput(); });
        QMetaObject::invokeMethod(this, [this, result] { onDecoded(result); }, Qt::QueuedConnection);
    };
    m_state->reachHelpers([&] { QMetaObject::invokeMethod(m_helpers.first(), decode, Qt::QueuedConnection); });
    return {};
}

void Session::onDecoded(const GunzipResult &result)
{
    m_decoding = false;
    m_decodeResult = result;
    // Damaged data fails the transfer at once: what is still coming cannot mend it.
    if (result.outcome == GunzipResult::Outcome::Failed && m_failure.isEmpty() && running()) {
        m_failure = result.errorText;
        stopParts();
    }
    endWhenDone();
}

void Session::startHelper(int index, qint64 from, qint64 end, qint64 total)
{
    PartRunner *helper = m_helpers.at(index - 1);
    PartJob job;
    job.index = index;
    job.url = m_config.url;
    job.settings = m_config.settings;
    job.fd = m_body->handle();
    job.from = from;
    job.end = end;
    job.total = total;
    job.resumable = true;
    job.state = m_state;
    m_parts.append(Part{helper, end, from, true});
    m_state->reachHelpers([&] { QMetaObject::invokeMethod(helper, [helper, job] { helper->run(job); }, Qt::QueuedConnection); });
}

void Session::onTryFailed()
{
    if (m_errorsReported)
        return;
    m_errorsReported = true;
    m_state->reportStatus(Status::Errors);
}

void Session::onPartFinished(int index, Status status, const QString &errorText, qint64 position)
{
    if (index < 0 || index >= m_parts.size())
        return;
    Part &part = m_parts[index];
    part.running = false;
    part.position = position;
    if (status == Status::Failed && m_failure.isEmpty()) {
        m_failure = errorText;
        stopParts();
    }
    endWhenDone();
}

bool Session::running() const
{
    for (const Part &part : std::as_const(m_parts)) {
        if (part.running)
            return true;
    }
    return false;
}

void Session::endWhenDone()
{
    if (running())
        return;
    m_state->finishInput(); // the decoder, if it runs, reads the rest and ends
    if (m_decoding)
        return;
    // Out of the signal that brought us here: the end may decode a large file.
    QTimer::singleShot(0, this, &Session::end);
}

void Session::stop()
{
    m_state->stop();
    stopParts();
    endWhenDone();
}

void Session::stopParts()
{
    for (const Part &part : std::as_const(m_parts)) {
        if (!part.running)
            continue;
        PartRunner *runner = part.runner;
        if (runner == m_first)
            QTimer::singleShot(0, runner, &PartRunner::stop); // not inside the signal that brought us here
        else
            m_state->reachHelpers([runner] { QMetaObject::invokeMethod(runner, &PartRunner::stop, Qt::QueuedConnection); });
    }
}

void Session::end()
{
    if (m_ended)
        return;
    m_ended = true;
    QString errorText;
    Status status = Status::Terminated;
    if (!m_state->stopping.load()) {
        if (!m_failure.isEmpty()) {
            status = Status::Failed;
            errorText = m_failure;
        } else {
            status = complete(&errorText);
        }
    }
    // An uncommitted file removes itself. The decoded one goes first: a kill between the two then leaves the first
    // temporary name of the target, where the next transfer looks, never the second alone.
    m_decoded.reset();
    m_body.reset();
    if (status == Status::Success && m_state->total() != m_state->done())
        m_state->setTotal(m_state->done()); // a body whose length was not told
    m_state->reportEnd(status, errorText);
}

Status Session::complete(QString *errorText)
{
    if (m_total >= 0) {
        for (const Part &part : std::as_const(m_parts)) {
            if (part.position != part.end) {
                *errorText = reason::incomplete();
                return Status::Failed;
            }
        }
    } else if (::ftruncate(m_body->handle(), off_t(m_parts.first().position)) != 0) {
        // A try that started over may have left bytes of a longer body behind.
        *errorText = reason::cannotSetSize(errno);
        return Status::Failed;
    }
    if (m_gzip)
        return m_decodeResult ? commitDecoded(*m_decodeResult, errorText) : decodeNow(errorText);
    if (!m_body->commit()) {
        *errorText = reason::cannotSave(QFileInfo(m_config.target).fileName());
        return Status::Failed;
    }
    return Status::Success;
}

Status Session::decodeNow(QString *errorText)
{
    m_decoded = std::make_unique<ReplacingFile>(m_config.target);
    if (!m_decoded->open()) {
        *errorText = reason::cannotCreate(QFileInfo(m_config.target).fileName(), m_decoded->errorString());
        return Status::Failed;
    }
    ReplacingFile *decoded = m_decoded.get();
    const GunzipResult result = gunzipFile(
        m_body->temporaryName(), PartRunner::writeBlock(m_config.settings.batchSize),
        [decoded](const char *bytes, qint64 length) { return decoded->write(QByteArray::fromRawData(bytes, length)); },
        m_state->stopping);
    return commitDecoded(result, errorText);
}

Status Session::commitDecoded(const GunzipResult &result, QString *errorText)
{
    switch (result.outcome) {
    case GunzipResult::Outcome::Stopped:
        return Status::Terminated;
    case GunzipResult::Outcome::Failed:
        *errorText = result.errorText;
        return Status::Failed;
    case GunzipResult::Outcome::Done:
        break;
    }
    if (!m_decoded->commit()) {
        *errorText = reason::cannotSave(QFileInfo(m_config.target).fileName());
        return Status::Failed;
    }
    return Status::Success;
}

} // namespace platform::net::download
