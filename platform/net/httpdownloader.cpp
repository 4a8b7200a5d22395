#include "platform/net/httpdownloader.h"

#include "platform/net/httpfetch.h"
#include "platform/net/networker.h"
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

} // namespace

bool HttpFileDownloader::downloadToFile(const QString &url, const QString &fileName)
{
    const QUrl requestUrl = urlFromText(url);
    if (!isWebUrl(requestUrl) || fileName.isEmpty())
        return false;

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
        fetchOptions.userAgent = m_options.userAgent;
        fetchOptions.maxRedirects = m_options.maxRedirects;
        QNetworkReply *reply = startGet(manager, requestUrl, fetchOptions);
        reply->setReadBufferSize(256 * 1024);
        auto sink = std::make_shared<BodySink>(reply, std::move(file));
        QObject::connect(reply, &QIODevice::readyRead, reply, [sink] { sink->drain(); });
        TransferTimeout timeout;
        timeout.wholeMs = m_options.wholeTimeoutMs;
        timeout.stallMs = m_options.stallTimeoutMs;
        watchTransfer(reply, timeout, [ok, sink, done](const TransferEnd &end) {
            *ok = sink->finish(end);
            done();
        });
    });
    return outcome == NetWorker::Outcome::Done && *ok;
}

} // namespace platform::net
