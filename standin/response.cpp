/*
 * Builds Responses and names their statuses. setBody makes the whole body the part that is sent,
 * with offset 0 and length equal to its size, and an absent body counts as empty. setHeader
 * replaces the first header whose name matches without regard to case, or appends a new one. bytes
 * and text are the usual way to build a complete answer.
 */
#include "standin/response.h"

namespace standin {

void Response::setBody(std::shared_ptr<const BodySource> source)
{
    body = std::move(source);
    // Any range set before is lost here, so a range must be applied after the body is set.
    offset = 0;
    length = body ? body->size() : 0;
}

void Response::setHeader(const QByteArray &name, const QByteArray &value)
{
    for (auto &h : headers) {
        // A header sent as "content-type" replaces the value of "Content-Type" and keeps the name
        // it was first stored under.
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) {
            h.second = value;
            return;
        }
    }
    headers.append({name, value});
}

Response Response::bytes(int status, const QByteArray &contentType, const QByteArray &body)
{
    Response r;
    r.status = status;
    r.setHeader("Content-Type", contentType);
    r.setBody(memoryBody(body));
    return r;
}

Response Response::text(int status, const QString &text)
{
    // A newline is appended, so the body is the UTF-8 text followed by "\n".
    return bytes(status, "text/plain; charset=utf-8", (text + u'\n').toUtf8());
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 413: return "Content Too Large";
    case 416: return "Range Not Satisfiable";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    // Codes not listed still get a phrase, so a status line can always be written.
    default: return "Status";
    }
}

} // namespace standin
