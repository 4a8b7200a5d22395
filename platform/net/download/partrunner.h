#pragma once

#include "platform/net/download/settings.h"
#include "platform/net/download/status.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace platform::net::download {

class TransferState;

// The head of a try's final answer (after redirects).
struct Answer
{
    int status = 0;
    QByteArray contentRange;    // null when absent
    qint64 contentLength = -1;  // -1 when absent
    QByteArray contentEncoding; // lower case, trimmed; empty when absent or "identity"
};

// What the part that probes the server is told about its first answer.
struct Verdict
{
    QString errorText;      // not empty: the answer is refused and the part fails with this text
    qint64 end = -1;        // where the part stops; -1: where the body ends
    qint64 total = -1;      // the whole body's length, -1 when not known
    bool resumable = false; // the server serves ranges: a later try asks for the rest only
};

struct PartJob
{
    int index = 0;
    QUrl url;
    Settings settings;
    int fd = -1;            // the file the part writes into, each byte at its offset in the body
    qint64 from = 0;        // the part's first byte
    qint64 end = -1;        // one past its last byte; -1: where the body ends
    qint64 total = -1;      // the whole body's length, when known: later answers must agree
    bool resumable = false;
    QByteArray encoding;    // the content encoding every later answer must carry (empty: none)
    // Set on the part that opens the transfer: its first answer is judged by this, on the part's thread,
    // before any of its body is written. That try asks for "bytes=0-" so that a server that serves ranges
    // says so and tells the length.
    std::function<Verdict(const Answer &)> judgeFirstAnswer;
    std::shared_ptr<TransferState> state;
};

// Fetches one part of a body on its own thread (the thread it lives on, with a network manager of its own) and
// writes each byte at its offset in the file. A try that fails for the connection's sake (refused, cut, no byte
// for TimeOut) is made again after ReconnectAfter, from where the part had got to when the server serves
// ranges, else from the start; an answer that is not 2xx, or not the range asked for, fails the part at once,
// and nothing of its body is written.
class PartRunner final : public QObject
{
    Q_OBJECT

public:
    explicit PartRunner(QObject *parent = nullptr);
    ~PartRunner() override;

    // Both on the runner's thread.
    void run(const PartJob &job);
    void stop(); // ends a running part with Terminated

    // How many bytes a read takes from the connection at most, and how many are gathered before a write.
    static int writeBlock(int batchSize);

signals:
    void tryFailed(int index, const QString &why);
    // Success, Failed or Terminated; position is one past the last byte written.
    void finished(int index, platform::net::download::Status status, const QString &errorText, qint64 position);

private:
    void startTry();
    void onHead();
    void onData();
    void onFinished();
    QString checkLaterAnswer(const Answer &answer);
    bool flush();
    void failTry(const QString &why);
    void finish(Status status, const QString &errorText = {});
    void dropReply();
    bool reachedEnd() const { return m_job.end >= 0 && m_position >= m_job.end; }
    void rewind();

    QNetworkAccessManager *m_manager;
    QPointer<QNetworkReply> m_reply;
    QTimer m_stall;
    QTimer m_retry;
    PartJob m_job;
    bool m_running = false;
    bool m_accepted = false;     // the running try's answer was taken
    int m_failedTries = 0;       // in a row, without headway
    qint64 m_position = 0;       // next byte to write
    qint64 m_furthest = 0;       // the furthest position any try had reached
    QByteArray m_buffer;
    qint64 m_buffered = 0;
};

} // namespace platform::net::download
