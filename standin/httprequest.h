#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace standin {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

struct HttpRequest
{
    QByteArray method;
    QByteArray target;  // as sent
    QByteArray version; // "HTTP/1.0" or "HTTP/1.1"
    HeaderList headers;

    // The value of the first header of that name (any case), or a null array.
    QByteArray header(const QByteArray &name) const;
    bool keepAlive() const;
};

// Reads one request head off the front of a connection's buffer. Reading is bounded: a head larger than
// maxHeadBytes, or with more than maxHeaders lines, is refused, never buffered further (a buffer waits for
// more only while it holds at most maxHeadBytes and three bytes of the head's end).
class RequestHeadParser
{
public:
    static constexpr qsizetype maxHeadBytes = 16 * 1024;
    static constexpr int maxHeaders = 100;

    enum class Result { NeedMore, Complete, Malformed, TooLarge, BadVersion };

    // On Complete the head is removed from buffer and stored in request; error names what was wrong otherwise.
    static Result take(QByteArray &buffer, HttpRequest &request, QString *error);
};

} // namespace standin
