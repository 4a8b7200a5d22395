#pragma once

#include "standin/bodysource.h"
#include "standin/httprequest.h"

namespace standin {

// An answer as the router builds it. The connection adds the status line, Content-Length and Connection.
struct Response
{
    int status = 200;
    HeaderList headers;
    std::shared_ptr<const BodySource> body; // none: an empty body
    qint64 offset = 0;                       // the part of the body that is sent (a range)
    qint64 length = 0;
    bool close = false;                      // close the connection after this answer

    // Faults of the transport, switched on by a FaultRule.
    bool withoutAnswer = false;              // close as soon as the request is read
    qint64 cutAfter = -1;                    // close after this many body bytes
    int slowMs = 0;                          // pauses spread over the body
    bool endless = false;                    // no Content-Length: the body goes on until the client closes
    int trickleMs = 0;                       // a pause before every byte of the body

    void setBody(std::shared_ptr<const BodySource> source);
    void setHeader(const QByteArray &name, const QByteArray &value);

    static Response bytes(int status, const QByteArray &contentType, const QByteArray &body);
    static Response text(int status, const QString &text);
};

QByteArray reasonPhrase(int status);

} // namespace standin
