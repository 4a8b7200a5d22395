/*
 * Derives the path and decoded query values from the raw target each time they are asked for.
 */
#include "standin/recordedrequest.h"

#include "standin/querystring.h"

namespace standin {

QByteArray RecordedRequest::path() const
{
    return targetPath(target);
}

QString RecordedRequest::query(const QString &key) const
{
    return QueryString::fromTarget(target).value(key);
}

} // namespace standin
