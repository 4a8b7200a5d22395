#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <utility>

namespace platform::net {

class BodyIntake;
class PlainConnection;
class TransferClock;

// The head of an HTTP/1.x answer: its status and its header fields.
struct AnswerHead
{
    int status = 0;
    bool http10 = false;
    QList<std::pair<QByteArray, QByteArray>> fields; // names as sent, values without surrounding blanks

    // Every value of the named field (any case), in order.
    QList<QByteArray> values(QByteArrayView name) const;
    // True when a value of the named field lists token (comma-separated, any case).
    bool lists(QByteArrayView name, QByteArrayView token) const;
};

// Why reading a part of an answer failed.
struct ReadFailure
{
    QString text;
    bool timedOut = false;
    bool ended = false;          // the server closed or reset the connection
    bool nothingArrived = false; // ... before any byte of the answer
};

// The answer reader of the plain HTTP client: every read is bounded, so a server cannot make it buffer without
// end. The head (informational 1xx answers before it skipped) may take at most HeadLimit bytes; a chunk-size
// line at most ChunkLineLimit.
namespace answer {

constexpr qsizetype HeadLimit = 64 * 1024;
constexpr qsizetype ChunkLineLimit = 1024;
// A body that is only read to keep its connection for the next request is given up beyond this: closing the
// connection and opening another costs less than reading on.
constexpr qsizetype DropLimit = 64 * 1024;

bool readHead(PlainConnection &connection, TransferClock &clock, AnswerHead &head, ReadFailure &failure);

// Hands the body of the answer with head to intake, piece by piece as it arrives; a null intake reads the body
// only to keep the connection, up to DropLimit. False when the body is malformed or did not arrive whole, or when
// the intake failed (the body passed its bound, before any of it is read when its length says so, or a piece was
// not kept): failure then says why, and the rest is not read. reusable says whether the connection may carry
// another request afterwards.
bool readBody(PlainConnection &connection, TransferClock &clock, const AnswerHead &head, BodyIntake *intake,
              bool &reusable, ReadFailure &failure);

} // namespace answer

} // namespace platform::net
