#pragma once

#include "platform/net/download/gunzipfile.h"
#include "platform/net/download/partrunner.h"
#include "platform/net/download/settings.h"
#include "platform/net/download/status.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace platform::net {
class ReplacingFile;
}

namespace platform::net::download {

class TransferState;

struct SessionConfig
{
    QUrl url;
    QString target;
    Settings settings;
};

// One transfer, run from the first of the downloader's threads. It creates the file beside the target when it
// is built, opens the transfer with one part that asks for the whole body as a range, and on that answer either
// splits the rest among the other threads' runners (a server that serves ranges of a body of known length,
// sent without content encoding) or lets the one part fetch it all. A gzip-encoded body is decoded into a
// second file beside the target on the second thread while it arrives (after it has arrived when there is
// one thread only). When every part has ended it renames the file over the target, or drops it; then it
// reports the end.
class Session final : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 minPartBytes = 256 * 1024; // a smaller body is fetched in one part
    static constexpr qint64 partAlignment = 64 * 1024;

    Session(SessionConfig config, std::shared_ptr<TransferState> state, QObject *parent = nullptr);
    ~Session() override;

    // Why the file could not be created; empty when it was. Read once the session is built.
    QString openError() const { return m_openError; }

    // On the session's thread. helpers are runners on other threads, one per further part at most.
    void begin(const QList<PartRunner *> &helpers);
    void stop();

private:
    struct Part
    {
        PartRunner *runner = nullptr;
        qint64 end = -1;
        qint64 position = 0;
        bool running = false;
    };

    Verdict judge(const Answer &answer);
    QString startDecoding();
    void onDecoded(const GunzipResult &result);
    void startHelper(int index, qint64 from, qint64 end, qint64 total);
    void onPartFinished(int index, Status status, const QString &errorText, qint64 position);
    void onTryFailed();
    void stopParts();
    bool running() const;
    void endWhenDone();
    void end();
    Status complete(QString *errorText);
    Status decodeNow(QString *errorText);
    Status commitDecoded(const GunzipResult &result, QString *errorText);

    SessionConfig m_config;
    std::shared_ptr<TransferState> m_state;
    std::unique_ptr<ReplacingFile> m_body;
    std::unique_ptr<ReplacingFile> m_decoded; // written by the decoder's thread until it reports
    QString m_openError;
    PartRunner *m_first;
    QList<PartRunner *> m_helpers;
    QList<Part> m_parts;
    QString m_failure;
    qint64 m_total = -1;
    bool m_gzip = false;
    bool m_decoding = false;                  // the decoder runs on the second thread
    std::optional<GunzipResult> m_decodeResult;
    bool m_errorsReported = false;
    bool m_ended = false;
};

} // namespace platform::net::download
