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

// Writes the final answer's body as it arrives; anything but a 2xx body is read and dropped.
class BodySink
{
public:
    BodySink(QNetworkReply *reply, std::unique_ptr<ReplacingFile> file) : m_reply(reply), m_file(std::move(file)) {}

    void drain()
    {
        if (!m_reply->isOpen()) // aborted
            return;
        const QByteArray chunk = m_reply->readAll();
        if (chunk.isEmpty() || !isSuccess(m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt()))
            return;
        m_file->write(chunk); // a failed write is remembered by the file, and its commit then fails
    }

    bool finish(const TransferEnd &end)
    {
        drain();
        if (end.errorText.isEmpty() && end.answered && isSuccess(end.status))
            return m_file->commit();
        m_file.reset(); // an uncommitted file removes itself
        return false;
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
    void receive(QByteArrayView bytes) override { m_file.write(bytes); }

private:
    ReplacingFile &m_file;
};

// Where a download starts, or goes on after the plain client's part.
struct Leg
{
    QUrl url;
    int maxRedirects = 0;
    TransferTimeout timeout;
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
        reply->setReadBufferSize(256 * 1024);
        done.carriedBy(reply);
        auto sink = std::make_shared<BodySink>(reply, std::move(file));
        QObject::connect(reply, &QIODevice::readyRead, reply, [sink] { sink->drain(); });
        watchTransfer(reply, leg.timeout, [ok, sink, done](const TransferEnd &end) {
            *ok = sink->finish(end);
            done();
        });
    });
    if (outcome == NetWorker::Outcome::Stopped)
        return FileDownloader::Result::Stopped;
    return outcome == NetWorker::Outcome::Done && *ok ? FileDownloader::Result::Done : FileDownloader::Result::Failed;
}

} // namespace

bool HttpFileDownloader::downloadToFile(const QString &url, const QString &fileName)
{
    return download(url, fileName) == Result::Done;
}

FileDownloader::Result HttpFileDownloader::download(const QString &url, const QString &fileName)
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
        if (isPlainHttp(leg.url)) {
            ReplacingFile file(fileName);
            if (!file.open())
                return Result::Failed;
            PlainGetOptions options;
            options.userAgent = m_options.userAgent;
            options.maxRedirects = m_options.maxRedirects;
            options.wholeTimeoutMs = m_options.wholeTimeoutMs;
            options.stallTimeoutMs = m_options.stallTimeoutMs;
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
            leg = {end.continueAt, end.redirectsLeft, {end.wholeMsLeft, m_options.stallTimeoutMs}};
        } // the file, not committed, removes itself before the worker makes its own
        return downloadThroughWorker(leg, m_options.userAgent, fileName);
    } catch (...) {
        return Result::Failed;
    }
}

} // namespace platform::net
