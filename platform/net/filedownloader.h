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
    // sent only when it is an http or https URL.
    virtual bool downloadToFile(const QString &url, const QString &fileName) = 0;
};

} // namespace platform::net
