#pragma once

#include <QString>

namespace platform::net {

// Downloads one URL into one file. The only way the program writes an answer or a thumbnail file.
class FileDownloader
{
public:
    virtual ~FileDownloader() = default;

    // True when the resource arrived whole with a final 2xx answer (after redirects) and now is the file's content;
    // false on any failure, the file then left as it was. Never throws. url is text as the program holds it; it is
    // sent only when it is an http or https URL. A body of more than maxBytes is a failure, met as soon as the body
    // passes it (at the answer's head when its announced length does), as is a write that fails: the transfer
    // ends there instead of filling the disk.
    virtual bool downloadToFile(const QString &url, const QString &fileName, qint64 maxBytes) = 0;

    enum class Result {
        Done,
        Failed,
        Stopped, // the calling thread's wait watch stopped the transfer (platform/core/blockingwait.h)
    };
    // As downloadToFile(), telling a transfer that a stop of the caller's wait ended from a failed one; the file
    // is left as it was in both cases. A downloader whose transfers never wait is never stopped.
    virtual Result download(const QString &url, const QString &fileName, qint64 maxBytes)
    {
        return downloadToFile(url, fileName, maxBytes) ? Result::Done : Result::Failed;
    }
};

} // namespace platform::net
