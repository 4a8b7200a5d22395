#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace standin {

class QueryString;

enum class FaultKind {
    Status,             // answer with `status` and a short text body
    CutBody,            // announce the full length, send `bytes` of the body (half when negative), close
    SlowBody,           // send the body in eight pieces with `delayMs` spread between them (at most 30 s)
    TrickleBody,        // send the body one byte every `delayMs`, however long that takes
    MalformedXml,       // a complete answer whose XML ends before its root element is closed
    EmptyBody,          // status 200 with an empty body
    CloseWithoutAnswer, // close the connection as soon as the request is read
    WrongTotal,         // list answers carry `total` as the text of their total element
    NoTotal,            // list answers carry no total element
    DeepNesting,        // a well-formed XML answer whose elements nest `levels` deep
    EndlessBody,        // the answer's status and fields without a Content-Length, then its body over and over at
                        // full speed until the client closes the connection
    BigBody,            // the answer's body repeated to `bytes` bytes in all, announced by its Content-Length
};

// A fault switched on for the requests whose path (and, optionally, some query values) match.
//
// Written as text (the command line's --fault, and FaultRule::parse): [N*]KIND[:ARG]@PATH[?KEY=VALUE&...]
//   KIND is status:CODE, cut[:BYTES], slow[:MS], trickle[:MS] (one byte every MS, 1000 when not given),
//   malformed, empty, close, total:TEXT (TEXT may be empty), nototal, deep[:LEVELS] (elements nested LEVELS
//   deep, 1000 when not given), endless or big:BYTES (for both, an empty body repeats blanks); PATH ends in '*'
//   to match every path that starts with it; every KEY=VALUE given must be in the request's query; N* limits the
//   fault to the first N matching requests.
// Examples: status:500@/api2_rest?page=3   cut:1000@/get_video   close@/thumb/*   2*status:503@/v/*
//           deep@/rss/*   endless@/api2_rest   big:3000000@/thumb/*   1*trickle:1000@/thumb/*
struct FaultRule
{
    QString path;
    QList<QPair<QString, QString>> query;
    FaultKind kind = FaultKind::Status;
    int status = 500;
    qint64 bytes = -1;
    int delayMs = 1000;
    QByteArray total;
    int levels = defaultLevels;
    int times = 0; // 0: every matching request

    static constexpr int maxDelayMs = 30000;
    static constexpr int defaultLevels = 1000;
    static constexpr int maxLevels = 100000;

    bool matches(const QByteArray &requestPath, const QueryString &requestQuery) const;
    static std::optional<FaultRule> parse(const QString &text, QString *error = nullptr);
};

} // namespace standin
