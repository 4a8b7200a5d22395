#pragma once

#include "standin/httprequest.h"

namespace standin {

// One request as the stand-in received it, in the order of arrival.
struct RecordedRequest
{
    int connection = 0; // the TCP connection it came on, numbered from 1 in the order accepted
    QByteArray method;
    QByteArray target;  // the raw request target
    QByteArray host;    // the Host header as sent; empty when none was sent
    HeaderList headers;
    qint64 bodyBytesSent = 0; // of the answer's body, handed to the connection so far

    QByteArray path() const;
    // The decoded value of a query key, or a null string when the key was not sent.
    QString query(const QString &key) const;
};

} // namespace standin
