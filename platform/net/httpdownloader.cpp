#include "platform/net/httpdownloader.h"

#include "platform/core/blockingwait.h"
#include "platform/net/httpfetch.h"
#include "platform/net/networker.h"
#include "platform/net/plainhttp.h"
#include "platform/net/replacingfile.h"
#include "platform/net/transfer.h"

#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace platform::net {

namespace {

bool isSuccess(int status)
{
    return status >= 200 && status <= 299;
}

// Writes the final answer's body as it arrives; anything but a 2xx body is dropped.
class BodySink
{
public:
    BodySink(QNetworkReply *reply, std::unique_ptr<ReplacingFile> file) : m_reply(reply), m_file(std::move(file)) {}

    bool keep(QByteArrayView bytes)
    {
        return !isSuccess(m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt()) || m_file->write(bytes);
    }

    bool finish(const TransferEnd &end)
    {
        const bool committed = end.errorText.isEmpty() && end.answered && isSuccess(end.status) && m_file->commit();
        if (!committed)
            m_file.reset(); // an uncommitted file removes itself, before the caller learns of the failure
        return committed;
    }

private:
    QNetworkReply *m_reply;
    std::unique_ptr<ReplacingFile> m_file;
};

// The same for the plain client.
class FileReceiver final : public PlainReceiver
{
public:
    explicit FileReceiver(ReplacingFile &file) : m_file(file) {}
    bool wants(int status) override { return isSuccess(status); }
    bool receive(QByteArrayView bytes) override { return m_file.write(bytes); }

private:
    ReplacingFile &m_file;
};

// Where a download starts, or goes on after the plain client's part.
struct Leg
{
    QUrl url;
    int maxRedirects = 0;
    TransferTimeout timeout;
    qint64 maxBytes = 0;
};

FileDownloader::Result downloadThroughWorker(const Leg &leg, const QByteArray &userAgent, const QString &fileName)
{
    // Set on the worker when the transfer ends, which may be after run() gave up on a job that threw; read only
    // when the job ended through done(), which the set comes before.
    const auto ok = std::make_shared<bool>(false);
    const NetWorker::Outcome outcome = NetWorker::run([&](QNetworkAccessManager &manager, const NetWorker::Done &done) {
        auto file = std::make_unique<ReplacingFile>(fileName);
        if (!file->open()) {
            done();
            return;
        }
        FetchOptions fetchOptions;
        fetchOptions.userAgent = userAgent;
        fetchOptions.maxRedirects = leg.maxRedirects;
        QNetworkReply *reply = startGet(manager, leg.url, fetchOptions);
        done.carriedBy(reply);
        auto sink = std::make_shared<BodySink>(reply, std::move(file));
        const BodyIntake intake(leg.maxBytes, [sink](QByteArrayView bytes) { return sink->keep(bytes); });
        watchTransfer(reply, leg.timeout, intake, [ok, sink, done](const TransferEnd &end) {
            *ok = sink->finish(end);
            done();
        });
    });
    if (outcome == NetWorker::Outcome::Stopped)
        return FileDownloader::Result::Stopped;
    return outcome == NetWorker::Outcome::Done && *ok ? FileDownloader::Result::Done : FileDownloader::Result::Failed;
}

} // namespace

bool HttpFileDownloader::downloadToFile(const QString &url, const QString &fileName, qint64 maxBytes)
{
    return download(url, fileName, maxBytes) == Result::Done;
}

FileDownloader::Result HttpFileDownloader::download(const QString &url, const QString &fileName, qint64 maxBytes)
{
    // One wait for the watch, however many legs the transfer takes.
    const core::BlockingWait::Span waiting;
    try {
        Leg leg;
        leg.url = urlFromText(url);
        if (!isWebUrl(leg.url) || fileName.isEmpty())
            return Result::Failed;
        leg.maxRedirects = m_options.maxRedirects;
        leg.timeout.wholeMs = m_options.wholeTimeoutMs;
        leg.timeout.stallMs = m_options.stallTimeoutMs;
        leg.maxBytes = maxBytes;
        if (isPlainHttp(leg.url)) {
            ReplacingFile file(fileName);
            if (!file.open())
                return Result::Failed;
            PlainGetOptions options;
            options.userAgent = m_options.userAgent;
            options.maxRedirects = m_options.maxRedirects;
            options.wholeTimeoutMs = m_options.wholeTimeoutMs;
            options.stallTimeoutMs = m_options.stallTimeoutMs;
            options.maxBodyBytes = maxBytes;
            FileReceiver receiver(file);
            const PlainGetEnd end = plainGet(leg.url, options, receiver);
            if (end.stopped)
                return Result::Stopped;
            if (end.continueAt.isEmpty())
                return end.errorText.isEmpty() && end.answered && isSuccess(end.status) && file.commit()
                           ? Result::Done
                           : Result::Failed;
            if (end.wholeMsLeft == 0)
                return Result::Failed;
            leg = {end.continueAt, end.redirectsLeft, {end.wholeMsLeft, m_options.stallTimeoutMs}, maxBytes};
        } // the file, not committed, removes itself before the worker makes its own
        return downloadThroughWorker(leg, m_options.userAgent, fileName);
    } catch (...) {
        return Result::Failed;
    }
}

} // namespace platform::net
