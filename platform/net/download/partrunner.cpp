#include "platform/net/download/partrunner.h"

#include "platform/net/download/contentrange.h"
#include "platform/net/download/reasons.h"
#include "platform/net/download/transferstate.h"
#include "platform/net/replies.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <cerrno>
#include <utility>

#include <unistd.h>

namespace platform::net::download {

namespace {

constexpr int gatherBytes = 256 * 1024;   // gathered from the connection before one write
constexpr qint64 replyBuffer = 1024 * 1024; // what the network layer may hold for the part before it stops reading
constexpr int maxRedirects = 10;

Answer answerOf(const QNetworkReply &reply)
{
    Answer answer;
    answer.status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.contentRange = reply.rawHeader("Content-Range");
    const QVariant length = reply.header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid())
        answer.contentLength = length.toLongLong();
    answer.contentEncoding = reply.rawHeader("Content-Encoding").trimmed().toLower();
    if (answer.contentEncoding == "identity")
        answer.contentEncoding.clear();
    return answer;
}

// Writes all of bytes at offset, whatever the system takes in one call.
bool writeAt(int fd, const char *bytes, qint64 length, qint64 offset, QString *error)
{
    while (length > 0) {
        const ssize_t written = ::pwrite(fd, bytes, size_t(length), off_t(offset));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            *error = reason::cannotWrite(errno);
            return false;
        }
        bytes += written;
        length -= written;
        offset += written;
    }
    return true;
}

} // namespace

PartRunner::PartRunner(QObject *parent) : QObject(parent), m_manager(new QNetworkAccessManager(this))
{
    m_stall.setSingleShot(true);
    // A coarse timer may fire a twentieth early: the try would end before TimeOut passed without a byte, and
    // its message would say otherwise.
    m_stall.setTimerType(Qt::PreciseTimer);
    connect(&m_stall, &QTimer::timeout, this,
            [this] { failTry(reason::noDataFor(m_job.settings.timeOut)); });
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &PartRunner::startTry);
}

PartRunner::~PartRunner()
{
    dropReply();
}

int PartRunner::writeBlock(int batchSize)
{
    const int batch = qMax(1, batchSize);
    return qMax(1, gatherBytes / batch) * batch;
}

void PartRunner::run(const PartJob &job)
{
    m_job = job;
    m_running = true;
    m_failedTries = 0;
    m_position = job.from;
    m_furthest = job.from;
    m_buffer.resize(writeBlock(job.settings.batchSize));
    m_buffered = 0;
    if (reachedEnd() && !m_job.judgeFirstAnswer) {
        finish(Status::Success);
        return;
    }
    startTry();
}

void PartRunner::stop()
{
    if (m_running)
        finish(Status::Terminated);
}

void PartRunner::startTry()
{
    if (m_job.state->stopping.load()) {
        finish(Status::Terminated);
        return;
    }
    m_accepted = false;

    QNetworkRequest request(m_job.url);
    request.setHeader(QNetworkRequest::UserAgentHeader, m_job.settings.internetAgent);
    // Set here, the network layer leaves the body as it comes: a gzip body is decoded by the downloader.
    request.setRawHeader("Accept-Encoding", "gzip");
    if (m_job.judgeFirstAnswer) {
        request.setRawHeader("Range", "bytes=0-");
    } else if (m_job.resumable) {
        QByteArray range = "bytes=" + QByteArray::number(m_position) + '-';
        if (m_job.end >= 0)
            range += QByteArray::number(m_job.end - 1);
        request.setRawHeader("Range", range);
    } else {
        rewind(); // without ranges a try can only bring the whole body again
    }
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(maxRedirects);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);

    m_reply = m_manager->get(request);
    m_reply->setReadBufferSize(replyBuffer);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &PartRunner::onHead);
    connect(m_reply, &QNetworkReply::readyRead, this, &PartRunner::onData);
    connect(m_reply, &QNetworkReply::finished, this, &PartRunner::onFinished);
    connect(m_reply, &QNetworkReply::redirected, this, [this] { m_stall.start(); });
    m_stall.start(qMax(1, m_job.settings.timeOut));
}

void PartRunner::onHead()
{
    if (!m_reply || isFollowedRedirect(*m_reply))
        return;
    if (m_accepted) {
        // The network layer sends a request again by itself when its connection closes early, and the answer's
        // body then starts over: taken on, it would be written after what the first one brought.
        failTry(reason::connectionClosed());
        return;
    }
    m_stall.start();
    const Answer answer = answerOf(*m_reply);
    if (m_job.judgeFirstAnswer) {
        const Verdict verdict = std::exchange(m_job.judgeFirstAnswer, {})(answer);
        if (!verdict.errorText.isEmpty()) {
            finish(Status::Failed, verdict.errorText);
            return;
        }
        m_job.end = verdict.end;
        m_job.total = verdict.total;
        m_job.resumable = verdict.resumable;
        m_job.encoding = answer.contentEncoding;
    } else if (const QString refusal = checkLaterAnswer(answer); !refusal.isEmpty()) {
        finish(Status::Failed, refusal);
        return;
    }
    m_accepted = true;
    if (reachedEnd())
        finish(Status::Success);
}

QString PartRunner::checkLaterAnswer(const Answer &answer)
{
    if (answer.status < 200 || answer.status > 299)
        return reason::answered(answer.status);
    if (answer.contentEncoding != m_job.encoding)
        return reason::encodingChanged();
    if (answer.status == 206) {
        const auto range = parseContentRange(answer.contentRange);
        if (!range || range->first != m_position || (m_job.total >= 0 && range->total >= 0 && range->total != m_job.total))
            return reason::wrongRange();
        return {};
    }
    // The whole body again: only a part that is the whole body can take it, from its start.
    const bool wholeBody = m_job.from == 0 && (m_job.end < 0 || m_job.end == m_job.total);
    if (!wholeBody)
        return reason::noLongerRanges();
    rewind();
    m_job.end = answer.contentLength;
    if (m_job.total >= 0)
        m_job.total = answer.contentLength;
    return {};
}

void PartRunner::rewind()
{
    m_job.state->addDone(m_job.from - m_position);
    m_position = m_job.from;
    m_buffered = 0;
}

void PartRunner::onData()
{
    if (!m_reply || !m_accepted)
        return;
    m_stall.start();
    const qint64 batch = qMax(1, m_job.settings.batchSize);
    for (;;) {
        qint64 want = batch;
        if (m_job.end >= 0)
            want = qMin(want, m_job.end - m_position - m_buffered);
        if (want <= 0)
            break;
        if (m_buffered + want > m_buffer.size() && !flush())
            return;
        const qint64 got = m_reply->read(m_buffer.data() + m_buffered, want);
        if (got <= 0)
            break;
        m_buffered += got;
    }
    if (!flush())
        return;
    if (reachedEnd())
        finish(Status::Success); // whatever else the answer holds is not this part's
}

bool PartRunner::flush()
{
    if (m_buffered == 0)
        return true;
    QString error;
    if (!writeAt(m_job.fd, m_buffer.constData(), m_buffered, m_position, &error)) {
        finish(Status::Failed, error);
        return false;
    }
    m_position += m_buffered;
    m_job.state->addDone(m_buffered);
    m_buffered = 0;
    return true;
}

void PartRunner::onFinished()
{
    if (!m_reply)
        return;
    onData(); // what is left of the body
    if (!m_running || !m_reply)
        return;
    const QNetworkReply::NetworkError error = m_reply->error();
    if (!m_accepted) {
        // A redirect that could not be followed (too many, or from https to http) fails alike every time.
        const QString why = reason::connectionFailed(error, m_reply->errorString());
        if (m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
            finish(Status::Failed, why);
        else
            failTry(why); // no answer: the connection failed
        return;
    }
    if (m_job.end < 0 && error == QNetworkReply::NoError) {
        finish(Status::Success); // the body ended where the server closed it
        return;
    }
    failTry(error != QNetworkReply::NoError ? reason::connectionFailed(error, m_reply->errorString()) : reason::endedEarly());
}

void PartRunner::failTry(const QString &why)
{
    dropReply();
    if (m_job.state->stopping.load()) {
        finish(Status::Terminated);
        return;
    }
    // Only bytes beyond the furthest any try had brought count as headway: a try that starts over and is cut
    // at the same place again brings nothing new.
    const bool headway = m_position > m_furthest;
    m_furthest = qMax(m_furthest, m_position);
    m_failedTries = headway ? 1 : m_failedTries + 1;
    if (m_failedTries >= qMax(1, m_job.settings.tryCount)) {
        finish(Status::Failed, why);
        return;
    }
    emit tryFailed(m_job.index, why);
    m_retry.start(qMax(0, m_job.settings.reconnectAfter));
}

void PartRunner::finish(Status status, const QString &errorText)
{
    if (!m_running)
        return;
    m_running = false;
    m_stall.stop();
    m_retry.stop();
    dropReply();
    m_buffered = 0;
    emit finished(m_job.index, status, errorText, m_position);
}

void PartRunner::dropReply()
{
    m_stall.stop();
    if (!m_reply)
        return;
    discardReply(std::exchange(m_reply, nullptr), this);
}

} // namespace platform::net::download
